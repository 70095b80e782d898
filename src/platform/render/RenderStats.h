#pragma once
// RenderStats: what the renderer did in the last frame, and the frame time over the last second.

struct RenderStats {
    int drawCalls = 0;        // GL draw calls of the last frame (scene, effects, interface, overlay)
    int triangles = 0;        // triangles submitted in the last frame
    int cameras = 0;          // cameras drawn in the last frame
    int visibleRenderers = 0; // renderers that passed culling, summed over cameras
    int culledRenderers = 0;  // renderers culled (layer, distance, level of detail, frustum)
    float renderMs = 0.0f;    // CPU time of the last render step, milliseconds
    float swapMs = 0.0f;      // mean wall time of presenting a frame (the driver finishing it) over the last second
    float frameMs = 0.0f;     // mean time between frames over the last second, milliseconds
    float fps = 0.0f;         // frames per second over the last second
};
