// The sounds the content script makes are in the build's package as Ogg files.
#include <gtest/gtest.h>
#include <cstdio>
#include <string>

TEST(SoundAssets, PackageHoldsTheOggFiles) {
    const char* files[] = {
        "Sounds/click.ogg",       "Sounds/dlg_show.ogg",   "Sounds/dlg_hide.ogg",    "Sounds/buy.ogg",
        "Sounds/msg.ogg",         "Sounds/gem.ogg",        "Sounds/loading.ogg",     "Sounds/victory.ogg",
        "Sounds/defeat.ogg",      "Sounds/arrow_fire.ogg", "Sounds/cannon_fire.ogg", "Sounds/ice_fire.ogg",
        "Sounds/poison_fire.ogg", "Sounds/lightning.ogg",  "Sounds/explosion.ogg",   "Sounds/booster.ogg",
        "Sounds/upgrade.ogg",     "Sounds/castle_hit.ogg", "Sounds/enemy_die1.ogg",  "Sounds/enemy_die2.ogg",
        "Sounds/enemy_run.ogg",   "Sounds/blade_spin.ogg", "Music/menu.ogg",
    };
    for (const char* f : files) {
        SCOPED_TRACE(f);
        std::string path = std::string(BH_ASSETS_DIR) + "/" + f;
        FILE* in = std::fopen(path.c_str(), "rb");
        ASSERT_NE(in, nullptr) << path;
        char head[4] = {};
        size_t n = std::fread(head, 1, sizeof head, in);
        std::fseek(in, 0, SEEK_END);
        long size = std::ftell(in);
        std::fclose(in);
        EXPECT_EQ(std::string(head, n), "OggS");
        // Far above a bare header, far below what a short mono clip needs.
        EXPECT_GT(size, 1000);
        EXPECT_LT(size, 64 * 1024);
    }
}
