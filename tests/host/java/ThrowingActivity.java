/** A host activity whose every method throws, as a broken host might. */
public class ThrowingActivity {
    public static void showInterstitial() { throw new IllegalStateException("no ad loaded"); }
    public static void sendEvent(String category, String action, String label) {
        throw new IllegalStateException("analytics down");
    }
    public static String getShareLink() { throw new IllegalStateException("no remote config"); }
    public static int getInterstitialCount() { throw new IllegalStateException("no remote config"); }
}
