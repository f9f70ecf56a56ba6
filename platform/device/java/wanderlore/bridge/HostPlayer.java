package wanderlore.bridge;

// Stand-in of the engine's Java player class: it holds the current activity, which the
// bridge reads once and keeps.
public final class HostPlayer {
    public static final GameActivity currentActivity = new GameActivity();

    private HostPlayer() {}
}
