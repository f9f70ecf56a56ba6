package wanderlore.bridge;

// Stand-in of the application's helper class: the bridge only takes a handle on it.
public final class AndroidHelper {
    private AndroidHelper() {}
}
