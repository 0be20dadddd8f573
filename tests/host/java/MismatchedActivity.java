/**
 * A host activity whose methods have the game's names but not its signatures: other
 * parameter or return types, or instance methods. The game must treat them as missing.
 */
public class MismatchedActivity {
    public static long getInterstitialCount() { RecordingActivity.record("getInterstitialCount"); return 5; }
    public static void getShareLink() { RecordingActivity.record("getShareLink"); }
    public static Object getTestName() { RecordingActivity.record("getTestName"); return "x"; }
    public static void sendEvent(String category, String action) { RecordingActivity.record("sendEvent", category, action); }
    public static void opneUrl(Object url) { RecordingActivity.record("opneUrl"); }
    public void showInterstitial() { RecordingActivity.record("showInterstitial"); }
    public static void shareTwitter(String text) { RecordingActivity.record("shareTwitter", text); }
}
