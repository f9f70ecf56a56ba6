#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "VerEntity.h"
#include "VersFile.h"
#include "core/game/res/DownResThread.h"
#include "core/game/res/UnpackThread.h"
#include "platform/io/AtomicFile.h"
#include "platform/loop/Routine.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/Slider.h"

// The update panel's flow: fetch the server's version file, stop when the application
// is outdated, unpack the packaged tree on the first run of an application version,
// drop files the server no longer lists, fetch what differs, then hand over to
// ProjectRoot. The panel's objects are wired from its template.
class CheckUpdate : public platform::scene::Behaviour {
  public:
    // What the runner reads from its settings before the first scene loads.
    struct Config {
        // The enciphered base URL of the resource server (hex of the DES cipher text).
        std::string serUrl;
        // Hex of the 32-byte Ed25519 public key the server's version file is signed with.
        std::string publicKey;
        // How long a resource download may stay silent, and how failed ones are retried.
        core::game::res::DownResThread::Options download{};
    };
    static void Configure(Config config);
    static const Config& Configured();

    // Built-in value of the URL setting: http://127.0.0.1:8080/wanderlore/res/.
    static constexpr const char* DefaultSerUrl =
        "CD0F5675BBD047AFC8DE3A8B8C56F158504028297420E3877654C7479078B2AC3FD3C4642BD0B60A";
    static constexpr const char* SignatureSuffix = ".sig";

    platform::scene::Ref<platform::ui::Slider> slider;
    platform::scene::Ref<platform::ui::Text> msg;
    platform::scene::Ref<platform::scene::GameObject> tipsGo;
    platform::scene::Ref<platform::ui::Text> tipsMsg;
    platform::scene::Ref<platform::ui::Button> tipsBtn;
    platform::scene::Ref<platform::scene::GameObject> ysqxGo;

    std::string serUrl;
    std::string serverVersionTxt;
    VersFile sVerFile;
    std::map<std::string, VerEntity> serverVersionFiles;
    std::map<std::string, VerEntity> appVersionFiles;
    std::int32_t tFreeCount = 0;
    std::int32_t cFreeIdx = 0;
    std::unique_ptr<core::game::res::DownResThread> downResThread;
    std::unique_ptr<core::game::res::UnpackThread> unpackThread;

    static int GetVerNum(const VersFile& verFile, int idx, bool isServer) {
        return VersFile::GetVerNum(verFile, idx, isServer);
    }
    static std::map<std::string, VerEntity> GetVersionFiles(const VersFile& verFile) {
        return VersFile::GetVersionFiles(verFile);
    }
    // Replaces fn by data whole (see platform::io::AtomicFile); by default as one file of
    // a batch that the next version file save flushes. False, with the error logged, when
    // that failed and fn is left as it was.
    static bool SaveFile(const std::string& fn, std::string_view data,
                         platform::io::Durability durability = platform::io::Durability::Batched);
    // The comparison step: the server's entries whose file under root is missing or
    // differs, hashing only files the two lists disagree on; onChecked gets the running
    // count of entries checked.
    static std::vector<VerEntity> FilesToFetch(
        const std::string& root, const std::map<std::string, VerEntity>& serverFiles,
        const std::map<std::string, VerEntity>& installedFiles,
        const std::function<void(std::int32_t)>& onChecked = {});
    void ShowTips(const std::string& text, std::function<void()> onOk = {});

    // True when signature (hex of 64 bytes, surrounding blanks ignored) is publicKey's
    // (hex of 32 bytes) Ed25519 signature of text.
    static bool VerifySignature(std::string_view text, std::string_view signature,
                                std::string_view publicKey);
    // True for the hex of 32 bytes, surrounding blanks ignored.
    static bool IsPublicKey(std::string_view publicKey);

    // Why a server's version file is refused although it arrived; the tip names it.
    static constexpr const char* SignatureMissing = "version file signature missing";
    static constexpr const char* SignatureInvalid = "version file signature invalid";
    static constexpr const char* NoPublicKey = "no public key configured";
    static constexpr const char* RefusedTip = "请检查网络是否正常（{0}）";

    // Tip texts beyond the flow's own: the download ended with failed files, the disk
    // cannot hold it.
    static constexpr const char* DownloadFailedTip = "部分资源下载失败，请检查网络后重试";
    static constexpr const char* NoSpaceTip = "存储空间不足，需要{0}可用空间，请清理后重试";

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    void OnCkeckRes();
    void FreedAssets();
    void StartCheckVersion();
    void StartGame();
    void SetMessage(const std::string& text);
    void SetProgress(float value);

    platform::loop::Routine GetServerVerData();
    platform::loop::Routine FreedAssetsFiles();
    platform::loop::Routine CheckVersion();
    platform::loop::Routine ClearAppRedundancyAssets();
    platform::loop::Routine CheckAllUpdate();
    platform::loop::Routine CreateDownLoads(std::vector<VerEntity> needUpdateAsset);
    platform::loop::Routine CreateDownLoad(std::vector<VerEntity> needUpdateAsset);

    // The server's version file could not be fetched, verified or read: a tip whose
    // button asks again.
    void ServerVersionUnreadable(const std::string& why);
    // It arrived but is not the publisher's (cause: one of the texts above): a tip that
    // names the cause and whose button asks again.
    void ServerVersionRefused(const std::string& cause);
    void InstalledVersionUnreadable(const std::string& why);

    std::string publicKey_;
    bool started_ = false;
};
