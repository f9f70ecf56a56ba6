/*
 * Installs a small signed release in a temp folder and serves a copy of it, so an update check
 * finds the same version on both sides. The constructor publishes, copies, starts the server and
 * records the installed version, in that order. With a player it also points the process-wide
 * paths and update settings here, and the destructor undoes those settings.
 */
#include "support/CurrentRelease.h"

#include <fstream>

#include "AppConst.h"
#include "CheckUpdate.h"
#include "VersFile.h"
#include "core/util/EncodeUtil.h"
#include "platform/io/PreferencesStore.h"
#include "platform/scene/GameObject.h"

namespace wltest {

namespace fs = std::filesystem;

CurrentRelease::CurrentRelease(platform::loop::Player* player) : key_(dir_.path() / "keys") {
    const fs::path installed = data() / AppConst::AppName;
    PublishRelease(installed, AppConst::AppVersion, {{"lua/boot.bundle", "boot"}}, key_);
    // Copied rather than published twice, so the served files match the installed ones byte for
    // byte.
    fs::copy(installed, dir_.path() / "server", fs::copy_options::recursive);
    server_ = std::make_unique<ServerProcess>(std::vector<std::string>{
        "python3", SupportFile("update_server.py"), (dir_.path() / "server").string()});
    platform::io::PreferencesStore store(data());
    store.SetString(std::string(AppConst::AppName) + "_" + VersFile::InstalledVersionKey,
                    AppConst::AppVersion);
    // Written to disk so that a separate runner process can read the version as well.
    store.Save();
    if (player != nullptr) {
        player->application().persistentDataPath = data().string();
        AppConst::ResetPaths();
        CheckUpdate::Configure(
            {core::util::EncodeUtil::EncryptNetUrl(server_->url("/")), key_.publicHex});
        configured_ = true;
    }
}

CurrentRelease::~CurrentRelease() {
    // Without a player no settings were changed, so there are none to put back.
    if (configured_) {
        CheckUpdate::Configure({CheckUpdate::DefaultSerUrl, {}});
        AppConst::ResetPaths();
    }
}

std::string CurrentRelease::environment() const {
    // The enciphered URL consists of hexadecimal digits, so it needs no quoting on a shell command
    // line.
    return "WL_RES_URL=" + core::util::EncodeUtil::EncryptNetUrl(server_->url("/")) +
           " WL_RES_PUBLIC_KEY=" + key_.publicHex;
}

bool CurrentRelease::Comparing() {
    const auto* panel = platform::scene::GameObject::Find("Canvas/panelRoot/CheckUpdate");
    const auto* flow = panel != nullptr ? panel->GetComponent<CheckUpdate>() : nullptr;
    // The stage is recognised by the message on screen, so this text must change together with the
    // one the update flow shows. A missing panel, component or label counts as not there yet.
    return flow != nullptr && flow->msg && flow->msg->text() == "正在检测更新...";
}

}  // namespace wltest
