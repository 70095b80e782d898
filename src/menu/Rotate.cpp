/*
 * Turns by speed times frame time, whatever the frame rate.
 */
#include "menu/Rotate.h"

void Rotate::Update() { transform()->Rotate(Vector3(0.0f, 0.0f, -speed * Time::deltaTime())); }
