/*
 * Loads the donation picture once, shares it, and can forget it so it is loaded again.
 */
#include "ui/about/DonatePayPal.h"

namespace {
std::shared_ptr<Picture> gPicture;
}  // namespace

std::shared_ptr<Picture> DonatePayPal() {
    if (!gPicture) gPicture = Picture::FromApplicationFiles({"DonatePayPal.png"});
    return gPicture;
}

void DonatePayPal_Forget() { gPicture.reset(); }
