#pragma once
// Tutorial: paged help shown over the game: each page fades in, waits for "next", and fades out.
#include <vector>

#include "platform/core/Core.h"
#include "platform/ui/CanvasGroup.h"

class Tutorial : public Behaviour {
public:
    /// The pages in order (each with a CanvasGroup for its fade).
    std::vector<Ref<CanvasGroup>> help;
    Ref<GameObject> nextButton;
    /// Set by next(); cleared when the page has gone.
    bool Next = false;

    /// Starts the help pages.
    void StartV();
    /// Advances to the next page.
    void next() { Next = true; }

private:
    Routine Pages();
};
