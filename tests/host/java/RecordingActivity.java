import java.nio.charset.StandardCharsets;

/**
 * A stand-in for the host activity: every host method the game calls, with the
 * parameter and return types the game's JNI signatures name. Each call is written down
 * as name(args), strings in quotes and null as null, for the test to read back.
 */
public class RecordingActivity {
    private static final StringBuilder calls = new StringBuilder();
    private static String testName = "";
    private static String testType = "";
    private static String shareLink = "";
    private static int interstitialCount = 0;

    static void record(String name, String... args) {
        calls.append(name).append('(');
        for (int i = 0; i < args.length; ++i) {
            if (i > 0) calls.append(", ");
            calls.append(args[i] == null ? "null" : "\"" + args[i] + "\"");
        }
        calls.append(")\n");
    }

    // Driven by the test through JNI.
    // Strings come as UTF-8 bytes so that the test's own text reaches Java exactly.
    public static void configure(byte[] name, byte[] type, byte[] link, int count) {
        testName = text(name);
        testType = text(type);
        shareLink = text(link);
        interstitialCount = count;
    }

    private static String text(byte[] utf8) {
        return utf8 == null ? null : new String(utf8, StandardCharsets.UTF_8);
    }

    /** The calls since the last take, one a line, as UTF-8. */
    public static byte[] takeCalls() {
        byte[] text = calls.toString().getBytes(StandardCharsets.UTF_8);
        calls.setLength(0);
        return text;
    }

    // The host methods.
    public static void opneUrl(String url) { record("opneUrl", url); }
    public static void shareTwitter(String text, String data) { record("shareTwitter", text, data); }
    public static void showFooterBanner() { record("showFooterBanner"); }
    public static void hideFooterBanner() { record("hideFooterBanner"); }
    public static void showRectangle() { record("showRectangle"); }
    public static void hideRectangle() { record("hideRectangle"); }
    public static void showInterstitial() { record("showInterstitial"); }
    public static void setGaCustomDimensions1(String value) { record("setGaCustomDimensions1", value); }
    public static void setGaCustomDimensions2(String value) { record("setGaCustomDimensions2", value); }
    public static void setGaCustomDimensions3(String value) { record("setGaCustomDimensions3", value); }
    public static void sendEvent(String category, String action, String label) {
        record("sendEvent", category, action, label);
    }
    public static void setUserProperty(String name, String value) { record("setUserProperty", name, value); }
    public static String getTestName() { record("getTestName"); return testName; }
    public static String getTestType() { record("getTestType"); return testType; }
    public static int getInterstitialCount() { record("getInterstitialCount"); return interstitialCount; }
    public static String getShareLink() { record("getShareLink"); return shareLink; }
}
