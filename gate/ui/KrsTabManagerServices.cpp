#include "ui/KrsTabManagerServices.h"

namespace {

struct TabChoice {
    krsWorkID id;
    KrGePoint3d point{KRS_NO_TAB_POINT, 0.0, 0.0};
};

TabChoice gTabChoice;

} // namespace

void krsInitTabManager() {}
void krsTearDownTabManager() {}

void krsSetTabChoice(const krsWorkID& id, const KrGePoint3d& point) {
    gTabChoice = {id, point};
}

krsWorkID krsTabChosenObject() {
    return gTabChoice.id;
}

KrGePoint3d krsTabChosenPoint() {
    return gTabChoice.point;
}

bool krsTabEditorAccepts(IKrEntity*) {
    return false;
}
