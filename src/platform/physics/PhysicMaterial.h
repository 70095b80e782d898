#pragma once
// PhysicMaterial: surface friction and bounce of a collider.

/// How the values of two touching materials are combined. When the two colliders ask for
/// different modes, the later one in this list wins (Maximum over Multiply over Minimum over Average).
enum class PhysicMaterialCombine { Average = 0, Minimum = 1, Multiply = 2, Maximum = 3 };

struct PhysicMaterial {
    /// Friction while sliding (0 = ice, 1 = rubber). Bullet solves a single coefficient per contact:
    /// this one is used.
    float dynamicFriction = 0.6f;
    /// Friction at rest; kept for the templates (the solver uses dynamicFriction).
    float staticFriction = 0.6f;
    /// 0 = no bounce, 1 = fully elastic.
    float bounciness = 0.0f;
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;

    /// Combines two values by the winning mode of the two materials.
    static float Combine(float a, PhysicMaterialCombine modeA, float b, PhysicMaterialCombine modeB) {
        const PhysicMaterialCombine mode = static_cast<int>(modeA) > static_cast<int>(modeB) ? modeA : modeB;
        switch (mode) {
            case PhysicMaterialCombine::Minimum:
                return a < b ? a : b;
            case PhysicMaterialCombine::Multiply:
                return a * b;
            case PhysicMaterialCombine::Maximum:
                return a > b ? a : b;
            case PhysicMaterialCombine::Average:
                break;
        }
        return 0.5f * (a + b);
    }
};
