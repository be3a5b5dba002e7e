#pragma once

#include <string_view>

// The page scripts as static texts of the executable (generated from the .js files beside this
// header).
namespace shell::embedded_scripts {

extern const std::string_view kBridgeTemplate;
extern const std::string_view kCoreApi;
extern const std::string_view kDialogApi;
extern const std::string_view kFsApi;
extern const std::string_view kOpenerApi;
extern const std::string_view kDialogStartup;
extern const std::string_view kOpenerClick;
extern const std::string_view kUnsavedWork;

}  // namespace shell::embedded_scripts
