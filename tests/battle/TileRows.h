#pragma once
// A tile map drawn as rows of characters, as TMX text:
//   '.'  no Enemies tile, Towers 3   (grass where towers may stand)
//   ' '  no tile in either layer
//   '#'  Enemies 1                   (rock: not walkable)
//   'r'  Enemies 2                   (road)
//   'R'  Enemies 2, Towers 3         (road cell that also takes towers)
// Row 0 of the text is the top row of the map. Further map elements (an object group) may
// be given to go after the layers.
#include <string>
#include <vector>

inline std::string tmxFromRows(const std::vector<std::string>& rows, int tile = 32,
                               const std::string& more = "") {
    int w = rows.empty() ? 0 : int(rows[0].size()), h = int(rows.size());
    std::string enemies, towers;
    for (const std::string& r : rows)
        for (char c : r) {
            if (!enemies.empty()) {
                enemies += ',';
                towers += ',';
            }
            enemies += c == '#' ? "1" : (c == 'r' || c == 'R') ? "2" : "0";
            towers += c == '.' || c == 'R' ? "3" : "0";
        }
    std::string head = "<map version=\"1.10\" orientation=\"orthogonal\" width=\"" + std::to_string(w) +
                       "\" height=\"" + std::to_string(h) + "\" tilewidth=\"" + std::to_string(tile) +
                       "\" tileheight=\"" + std::to_string(tile) + "\">";
    std::string set = "<tileset firstgid=\"1\" name=\"cells\" tilewidth=\"" + std::to_string(tile) +
                      "\" tileheight=\"" + std::to_string(tile) +
                      "\" tilecount=\"3\" columns=\"3\">"
                      "<image source=\"cells.png\" width=\"" +
                      std::to_string(3 * tile) + "\" height=\"" + std::to_string(tile) + "\"/></tileset>";
    auto layer = [&](const char* name, const std::string& csv) {
        return std::string("<layer name=\"") + name + "\" width=\"" + std::to_string(w) + "\" height=\"" +
               std::to_string(h) + "\"><data encoding=\"csv\">" + csv + "</data></layer>";
    };
    return head + set + layer("Enemies", enemies) + layer("Towers", towers) + more + "</map>";
}
