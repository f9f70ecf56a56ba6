#pragma once

// Classifies the screen by its aspect ratio: tablets, tall full-screen phones and the
// rest; the scale figure lets layouts adapt.
class ScreenUtil {
  public:
    enum ScreenEnum { PAD = 1, FULLSCREEN = 2, NORMAL = 10 };

    static float aspectRatio();
    static int ScreenType();
    static void set_ScreenType(int type);
    static float Scaled();
    static void set_Scaled(float scaled);

    static bool IsPad() { return ScreenType() == PAD; }
    static bool IsFullScreen() { return ScreenType() == FULLSCREEN; }

    // The classification for a given screen, as set up on first use. A screen without
    // a size (a side of 0 or less, as a headless or minimised window may report) has
    // the aspect ratio 0 and counts as NORMAL.
    struct Classification {
        float aspectRatio;
        int screenType;
        float scaled;
    };
    static Classification Classify(int width, int height);
    // Forgets the classification; the next use classifies the current player's screen.
    static void Reset();
};
