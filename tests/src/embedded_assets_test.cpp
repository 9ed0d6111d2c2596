#include <gtest/gtest.h>

#include <sstream>
#include <variant>

#include "host/bridge/assets.h"

namespace zelo {
namespace {

// The table the build compiled in decodes with this system's decoder: the build compressed it
// for this system.
TEST(EmbeddedAssets, TheCompiledInTableAnswersTheBootstrapPageAndEveryFileDecodes) {
    std::ostringstream log;
    const auto root = resolve_asset(std::string(kAppOrigin) + "/", embedded_assets(), log);
    ASSERT_TRUE(std::holds_alternative<AssetResponse>(root)) << std::get<std::string>(root);
    EXPECT_EQ(std::get<AssetResponse>(root).content_type, "text/html");
    EXPECT_EQ(std::get<AssetResponse>(root).body.rfind("<!doctype html>", 0), 0u);

    for (const EmbeddedAsset& asset : embedded_assets()) {
        const auto file = resolve_asset(std::string(kAppOrigin) + std::string(asset.path), embedded_assets(), log);
        EXPECT_TRUE(std::holds_alternative<AssetResponse>(file)) << asset.path;
    }
}

}  // namespace
}  // namespace zelo
