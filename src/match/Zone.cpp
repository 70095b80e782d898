#include "match/Zone.h"

void Zone::StopDamage() {
    RUN = false;
    StopAllCoroutines();
}
