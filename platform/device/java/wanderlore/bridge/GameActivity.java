package wanderlore.bridge;

import java.util.ArrayList;
import java.util.List;

// Stand-in of the application's activity, with the methods the client calls by name.
// It has no device behind it: each method records what it received (text arguments as
// text and their number of code points, so a string that lost a character to a wrong
// encoding shows) and answers with fixed values, non-ASCII text among them.
public class GameActivity {
    private final List<String> calls = new ArrayList<>();

    private synchronized void record(String method, Object... args) {
        StringBuilder line = new StringBuilder(method).append('(');
        for (int i = 0; i < args.length; i++) {
            if (i > 0) {
                line.append(", ");
            }
            Object a = args[i];
            if (a instanceof String) {
                String s = (String) a;
                line.append('"').append(s).append("\"#").append(s.codePointCount(0, s.length()));
            } else if (a == this) {
                line.append("activity");
            } else {
                line.append(a);
            }
        }
        calls.add(line.append(')').toString());
    }

    // Everything recorded since the last read, one call a line.
    public synchronized String TakeCalls() {
        String all = String.join("\n", calls);
        calls.clear();
        return all;
    }

    public void ReportError(String msg) { record("ReportError", msg); }

    public void ShowExit() { record("ShowExit"); }

    public int GetPss() {
        record("GetPss");
        return 183_296;
    }

    public void TestCrash() {
        record("TestCrash");
        throw new IllegalStateException("TestCrash asked for a crash");
    }

    public String GetDCIMPath() {
        record("GetDCIMPath");
        return "/storage/emulated/0/DCIM/相册\uD83D\uDCF7";
    }

    public void RefreshFile(String filename) { record("RefreshFile", filename); }

    public void ShareWeiXin(String title, String desc, String url) {
        record("ShareWeiXin", title, desc, url);
    }

    public void CopyLabelText(String msg, GameActivity activity) {
        record("CopyLabelText", msg, activity);
    }

    public String GetCpuInfo() {
        record("GetCpuInfo");
        return "stand-in 8 cores";
    }

    // No distribution channel on the stand-in: a null string.
    public String GetChannelResName() {
        record("GetChannelResName");
        return null;
    }

    public String GetOpenGLinfo() {
        record("GetOpenGLinfo");
        return "OpenGL ES 3.2 stand-in";
    }

    public int getProcessCpuRate() {
        record("getProcessCpuRate");
        return 12;
    }

    public String GetBatteryInfo() {
        record("GetBatteryInfo");
        return "87%";
    }

    public int GetWifiQualiy() {
        record("GetWifiQualiy");
        return -55;
    }

    public void PhoneShake() { record("PhoneShake"); }

    public void OpenAlbum() { record("OpenAlbum"); }

    public void OnClickCopy(String qq) { record("OnClickCopy", qq); }
}
