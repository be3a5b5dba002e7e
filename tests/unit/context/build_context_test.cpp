/*
 * Checks the app context that build_context fills into an optional slot from the embedded asset
 * table. Two builds must compare equal, and a change to any one listed field must break equality,
 * which ties operator== to each of those fields. Other cases pin the configuration, the package
 * with its parsed version, the window icon against the source picture decoded by gdk-pixbuf, and
 * that page scripts and assets are referenced. The remaining cases check that a bad version or
 * window pattern raises FatalError, and how a fatal report is formatted.
 */
#include "app/context/build_context.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>

#include "app/context/access_setting_values.h"
#include "app/context/fatal_error.h"
#include "app/context/manifests.h"
#include "app/context/package_values.h"
#include "daziv_assets/embedded_asset_table.h"
#include "shell/core/page_scripts/page_api_scripts.h"

namespace app {
namespace {

// build_context writes into a slot the caller owns, and this helper returns that slot so each test
// gets its own fresh context.
std::optional<shell::AppContext> build() {
  std::optional<shell::AppContext> slot;
  build_context(slot, embedded_asset_table());
  return slot;
}

TEST(BuildContext, TwoBuildsAreEqual) {
  const auto first = build();
  const auto second = build();
  ASSERT_TRUE(first && second);
  EXPECT_TRUE(*first == *second);
}

struct Change {
  const char* name;
  std::function<void(shell::AppContext&)> apply;
  friend void PrintTo(const Change& c, std::ostream* os) { *os << c.name; }
};

class BuildContextDiffers : public testing::TestWithParam<Change> {};

TEST_P(BuildContextDiffers, WhenOneFieldChanges) {
  const auto original = build();
  auto changed = build();
  GetParam().apply(*changed);
  EXPECT_FALSE(*original == *changed);
}

INSTANTIATE_TEST_SUITE_P(
    Fields, BuildContextDiffers,
    testing::Values(
        Change{"WindowTitle", [](auto& c) { c.configuration.windows[0].title = "Other"; }},
        Change{"Version", [](auto& c) { c.package.version.patch = 1; }},
        Change{"AppIcon", [](auto& c) { c.app_icon = std::vector<std::uint8_t>{1}; }},
        Change{"WindowIcon", [](auto& c) { c.default_window_icon->height = 16; }},
        Change{"Assets",
               [](auto& c) { c.assets = shell::make_asset_table(shell::AssetTableDescriptor{}); }},
        Change{"PageScripts", [](auto& c) { c.page_api_scripts.reset(); }},
        Change{"Authority",
               [](auto& c) {
                 // Resolving the program's access setting with its last permission removed gives
                 // an authority that must differ from the built one.
                 auto setting = program_access_setting();
                 setting.permissions.pop_back();
                 auto manifests = build_manifest_map();
                 auto access = resolve_or_fail(manifests, setting);
                 c.access_authority = shell::AccessAuthority(std::move(manifests), access);
               }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BuildContext, ThreadBodyFillsAndHandsBackTheSlot) {
  std::optional<shell::AppContext> slot;
  // context_thread_body must return the very slot it was given, checked by address, and leave in
  // it a context equal to a fresh build.
  auto& returned = context_thread_body(slot, embedded_asset_table());
  EXPECT_EQ(&returned, &slot);
  ASSERT_TRUE(slot);
  EXPECT_TRUE(*slot == *build());
}

TEST(BuildContext, CarriesTheConfiguration) {
  const auto context = build();
  const auto& configuration = context->configuration;
  EXPECT_EQ(configuration.product_name, "Daziv Uzivad Orvane");
  EXPECT_EQ(configuration.version, "0.1.0");
  // The identifier is 21 lowercase letters and dots with exactly two dots, none at either end and
  // none doubled, so it forms three non-empty labels.
  EXPECT_EQ(configuration.identifier.size(), 21u);
  EXPECT_EQ(std::count(configuration.identifier.begin(), configuration.identifier.end(), '.'), 2);
  EXPECT_TRUE(std::all_of(configuration.identifier.begin(), configuration.identifier.end(),
                          [](char c) { return c == '.' || (c >= 'a' && c <= 'z'); }));
  EXPECT_FALSE(configuration.identifier.starts_with('.') ||
               configuration.identifier.ends_with('.') ||
               configuration.identifier.find("..") != std::string::npos);

  // The one window differs from the platform's default window only in title and sizes.
  shell::WindowSpec expected;
  expected.title = "Daziv Uzivad【Orvane】";
  expected.width = 1280;
  expected.height = 720;
  expected.min_width = 1280;
  expected.min_height = 720;
  ASSERT_EQ(configuration.windows.size(), 1u);
  EXPECT_EQ(configuration.windows[0], expected);
  EXPECT_EQ(configuration.windows[0].label, "main");
  EXPECT_EQ(configuration.windows[0].url, shell::WindowUrl(shell::AppPath{"index.html"}));
  EXPECT_TRUE(configuration.windows[0].create);

  EXPECT_TRUE(configuration.with_global_page_api);
  EXPECT_EQ(configuration.security, shell::SecurityConfig{});
  EXPECT_EQ(configuration.build.frontend_dist, std::filesystem::path("../src"));
  EXPECT_EQ(
      configuration.bundle.icons,
      (std::vector<std::string>{"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                                "icons/icon.icns", "icons/icon.ico"}));
  EXPECT_EQ(configuration.bundle.webview_install_mode, shell::WebviewInstallMode::Downloaded);
  EXPECT_TRUE(configuration.services.empty());
}

TEST(BuildContext, CarriesThePackageWithTheParsedVersion) {
  const auto context = build();
  const auto& package = context->package;
  EXPECT_EQ(package.name, context->configuration.product_name);
  // The text is equal but sits at different addresses, so the package name is its own string and
  // not a view into the configuration's product name.
  EXPECT_NE(package.name.data(), context->configuration.product_name.data());
  EXPECT_EQ(package.version, (shell::SemanticVersion{0, 1, 0, "", ""}));
  EXPECT_EQ(package.authors, "you");
  EXPECT_EQ(package.description.size(), 11u);
  EXPECT_EQ(package.package_name, "daziv-uzivad");
}

TEST(BuildContext, CarriesTheOpaqueThirtyTwoPixelIconOfThePicture) {
  const auto context = build();
  EXPECT_FALSE(context->app_icon);
  ASSERT_TRUE(context->default_window_icon);
  const auto& icon = *context->default_window_icon;
  EXPECT_EQ(icon.width, 32u);
  EXPECT_EQ(icon.height, 32u);
  // The pixels are held as a span over existing bytes rather than as an owned buffer.
  EXPECT_TRUE(std::holds_alternative<std::span<const std::uint8_t>>(icon.pixels));
  const auto bytes = icon.bytes();
  // 32 × 32 pixels × 4 bytes gives 4096. Starting at index 3, every fourth byte is alpha and must
  // be 255.
  ASSERT_EQ(bytes.size(), 4096u);
  for (std::size_t i = 3; i < bytes.size(); i += 4) {
    ASSERT_EQ(bytes[i], 255) << "pixel " << i / 4;
  }

  // The same pixels as the picture itself, row by row from the top.
  GError* error = nullptr;
  GdkPixbuf* decoded = gdk_pixbuf_new_from_file(DAZIV_ICON_PNG, &error);
  ASSERT_NE(decoded, nullptr) << (error ? error->message : "");
  // Adding an alpha channel without colour substitution gives four bytes per pixel, matching the
  // icon's layout.
  GdkPixbuf* rgba = gdk_pixbuf_add_alpha(decoded, FALSE, 0, 0, 0);
  const int stride = gdk_pixbuf_get_rowstride(rgba);
  const guchar* pixels = gdk_pixbuf_read_pixels(rgba);
  for (int y = 0; y < 32; ++y) {
    // Each icon row is 32 × 4 = 128 bytes, but a pixbuf row starts every rowstride bytes, which
    // may include padding, so rows are compared one at a time.
    EXPECT_TRUE(std::equal(bytes.begin() + y * 128, bytes.begin() + (y + 1) * 128,
                           pixels + static_cast<std::ptrdiff_t>(y) * stride))
        << "row " << y;
  }
  g_object_unref(rgba);
  g_object_unref(decoded);
}

TEST(BuildContext, RefersToTheShellsPageScripts) {
  const auto context = build();
  ASSERT_TRUE(context->page_api_scripts);
  // The same data pointer shows that the context refers to the shell's script list instead of
  // holding a copy.
  EXPECT_EQ(context->page_api_scripts->data(), shell::page_api_scripts().data());
  EXPECT_EQ(context->page_api_scripts->size(), 4u);
}

TEST(BuildContext, RefersToTheEmbeddedFrontEnd) {
  const auto context = build();
  ASSERT_TRUE(context->assets);
  // Asset keys carry a leading slash, the form that asset_lookup_key produces.
  const auto index = context->assets->load("/index.html");
  ASSERT_TRUE(index);
  EXPECT_FALSE(index->empty());
}

TEST(ContextFailures, AVersionThatDoesNotParseIsFatal) {
  try {
    (void)make_package_descriptor("Daziv Uzivad Orvane", "0.1");
    FAIL() << "no fatal error";
  } catch (const FatalError& error) {
    EXPECT_NE(error.message().find("invalid version \"0.1\""), std::string::npos)
        << error.message();
  }
}

TEST(ContextFailures, AWindowPatternThatDoesNotCompileIsFatal) {
  auto setting = program_access_setting();
  // An unclosed bracket makes the pattern fail to compile, and the error names the pattern.
  setting.window_patterns = {"[main"};
  try {
    (void)resolve_or_fail(build_manifest_map(), setting);
    FAIL() << "no fatal error";
  } catch (const FatalError& error) {
    EXPECT_NE(error.message().find("[main"), std::string::npos) << error.message();
  }
}

TEST(ContextFailures, TheReportNamesThreadPositionAndMessage) {
  const auto where = std::source_location::current();
  const FatalError error("version did not parse", where);
  EXPECT_EQ(format_fatal_report("context builder", error),
            "fatal error in thread 'context builder' at " + std::string(where.file_name()) + ":" +
                std::to_string(where.line()) + ":" + std::to_string(where.column()) +
                ":\nversion did not parse\n");
}

TEST(ContextFailures, RaiseFatalRecordsItsCaller) {
  // raise_fatal is called two lines below, so the recorded location must be the caller's line, not
  // one inside raise_fatal.
  const auto line = std::source_location::current().line() + 2;
  try {
    raise_fatal("stop");
  } catch (const FatalError& error) {
    EXPECT_EQ(error.location().line(), line);
    EXPECT_STREQ(error.what(), "stop");
  }
}

}  // namespace
}  // namespace app
