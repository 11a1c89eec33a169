// Placeholder: not built yet.
#include "engine/thdWorker.h"
#include "platform/core/RuntimeException.h"

void thdWorker::RunSplitByParagraph() { throw RuntimeException("This job is not available yet."); }
