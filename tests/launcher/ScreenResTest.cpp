/*
 * Checks which texts are read as a width and a height, and that a refused text leaves the earlier
 * size alone.
 */
#include <gtest/gtest.h>

#include "ScreenRes.h"

namespace {

TEST(ScreenRes, ReadsTheListsTextsAndRefusesOthers) {
    struct Case {
        const char* text;
        bool read;
        int width;
        int height;
    };
    const Case cases[] = {
        {"1024x768", true, 1024, 768}, {"1280x1024", true, 1280, 1024}, {"640x480", true, 640, 480},
        {"1024", false, 1, 2},         {"x768", false, 1, 2},           {"1024x", false, 1, 2},
        {"-5x3", false, 1, 2},         {"12x34x5", false, 1, 2},        {" 800x600", false, 1, 2},
        {"99999999999x1", false, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts from 1 by 2, which no accepted text gives, so a half-read text such as "1024x"
        // would show.
        Galvet::ScreenRes res(1, 2);
        EXPECT_EQ(res.SetResolutionByString(c.text), c.read);
        EXPECT_EQ(res._width, c.width);
        EXPECT_EQ(res._height, c.height);
    }
}

}  // namespace
