/*
 * Calls System::CatchFileSizeLimitSignal first, then runs Startup::Main and returns its status.
 */
#include "app/App.h"
#include "platform/core/System.h"

int main(int argc, char** argv) {
    System::CatchFileSizeLimitSignal();
    return Startup::Main(argc, argv);
}
