/*
 * Start remembers the colour of each picture and makes it transparent. StartEffect then arms a
 * fade that Update runs from 1 down to 0, using that one value both as alpha and as the input of
 * the scale curve.
 */
#include "combat/ShotFader.h"

#include "platform/ui/Image.h"

void ShotFader::Start() {
    SColor.clear();
    for (auto& i : img) {
        // An empty slot still gets an entry, so that SColor and img stay matched by index in
        // Update.
        SColor.push_back(i ? i->color : Color::clear());
        if (Image* p = i.get()) p->color = Color(p->color.r, p->color.g, p->color.b, 0.0f);
    }
}

void ShotFader::StartEffect() {
    StartFade = true;
    f = 1.0f;
}

void ShotFader::Update() {
    if (!StartFade) return;
    if (f > 0.0f) {
        for (size_t k = 0; k < img.size() && k < SColor.size(); ++k) {
            Image* p = img[k].get();
            if (!p || !p->gameObject()->activeInHierarchy()) continue;
            const Color& c = SColor[k];
            p->color = Color(c.r, c.g, c.b, f);
        }
        if (GameObject* o = ScaleObj.get()) {
            S = scale.Evaluate(f);
            o->transform()->SetLocalScale(Vector3::one() * S);
        }
        // With fadeSpeed 2 the value drops from 1 to 0 in about half a second.
        f -= Time::deltaTime() * fadeSpeed;
    } else {
        StartFade = false;
        if (GameObject* o = ScaleObj.get()) o->transform()->SetLocalScale(Vector3::one());
    }
}
