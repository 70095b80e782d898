/*
 * Removes a box by destroying the object carrying this component.
 */
#include "menu/MsgBoxData.h"

void MsgBoxData::OKClose() { Destroy(gameObject()); }
