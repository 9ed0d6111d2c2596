/*
 * Builds the two objects that set up a web view: the content manager, which injects the bridge
 * script, and the settings. The bridge script is generated from the window's label and the engine
 * description, which says how a page posts a message here and which origin it has.
 */
#include "host/gtk/window/page_view_parts.h"

#include "host/bridge/assets.h"
#include "host/bridge/page_script.h"

namespace zelo::gtk {
namespace {

// WebKitGTK hands a page's messages to the content manager's handler of the channel's name.
constexpr PageEngine kWebKitPageEngine{
    .post_message = "(channel, text) => window.webkit.messageHandlers[channel].postMessage(text)",
    .origin = kAppOrigin,
};

void keep_timers_running_when_hidden(WebKitSettings* settings) {
    WebKitFeatureList* features = webkit_settings_get_all_features();
    for (gsize i = 0; i < webkit_feature_list_get_length(features); ++i) {
        WebKitFeature* feature = webkit_feature_list_get(features, i);
        // Features are matched by identifier, so where WebKit lists none of this name the loop
        // changes nothing.
        if (g_strcmp0(webkit_feature_get_identifier(feature), "HiddenPageDOMTimerThrottling") == 0)
            webkit_settings_set_feature_enabled(settings, feature, FALSE);
    }
    // The features belong to the list, so it is released only after the loop.
    webkit_feature_list_unref(features);
}

}  // namespace

WebKitUserContentManager* new_page_content(const std::string& window_label) {
    WebKitUserContentManager* content = webkit_user_content_manager_new();
    const std::string bridge_script = page_bridge_script(window_label, kWebKitPageEngine);
    WebKitUserScript* script = webkit_user_script_new(bridge_script.c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                                      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, script);
    // The content manager took its own reference to the script, so this one can go.
    webkit_user_script_unref(script);
    return content;
}

WebKitSettings* new_page_view_settings() {
    WebKitSettings* settings = webkit_settings_new();
    keep_timers_running_when_hidden(settings);
    webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    webkit_settings_set_enable_back_forward_navigation_gestures(settings, FALSE);
    return settings;
}

}  // namespace zelo::gtk
