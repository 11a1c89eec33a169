#pragma once
// A seam through which tests make one file operation fail as the system
// would (for example a full disk), without relying on permission bits, or
// a thread fail to start (as when the system has no room for another).
// Off by default: each guarded operation then costs one relaxed load.
#include <functional>
#include <string>

namespace FaultInjection {

// StartThread is the start of a thread (its "path" is empty: arm it with "").
enum class Op { Open, Read, Write, Close, Remove, Create, StartThread, Rename, SetPermissions };

// The next operations `op` on a path containing `pathPart` fail with `err`
// (an errno value); `count` < 0 means every such operation until Clear().
void Arm(Op op, const std::string& pathPart, int err, int count = 1);
// Runs `action` just before the next operation `op` on a path containing
// `pathPart` (for example, another program creating a file at that moment).
void Before(Op op, const std::string& pathPart, std::function<void()> action);
void Clear();

// Called by the platform layer: returns the errno to fail with, or 0.
int Check(Op op, const std::string& path);

}  // namespace FaultInjection
