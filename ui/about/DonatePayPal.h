#pragma once
// The donation picture that the about window shows: the application file
// "DonatePayPal.png", loaded on the first call that finds it and shared by
// every caller for the rest of the run.
#include <memory>

#include "platform/desktop/Picture.h"

// The picture, or nullptr while none could be loaded (a missing or
// unreadable file); every call that finds none loads again.
std::shared_ptr<Picture> DonatePayPal();

// Tests only: forgets the loaded picture.
void DonatePayPal_Forget();
