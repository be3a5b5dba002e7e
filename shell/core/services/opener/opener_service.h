#pragma once

#include <optional>

#include "shell/core/services/opener/url_scope.h"
#include "shell/core/services/service.h"

namespace shell {

// The opener service: hands a URL within its URL scope, or a path within the file-system reach,
// to the desktop's default handler, and shows an item in the file manager.
class OpenerService final : public Service {
 public:
  OpenerService();

  std::vector<std::string_view> page_scripts() const override;

 private:
  Result<void> initialize() override;

  struct UrlArguments;
  struct RevealItemArguments;
  struct OpenPathArguments;

  void open_url(CommandRequest& request, const UrlArguments& arguments);
  void open_path(CommandRequest& request, const OpenPathArguments& arguments);
  void reveal_item_in_dir(CommandRequest& request, const RevealItemArguments& arguments);

  std::optional<UrlScope> m_url_scope;
};

}  // namespace shell
