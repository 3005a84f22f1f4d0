// What anitool info tells about the loaded animation: header, counts, the
// time of one loop, the object tree and every frame's steps, visible faces
// and each face's depth and visibility. The JSON value is the one source;
// the text form is printed from it, so the two never disagree.
#pragma once
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

// The loaded document described; `file` is the path as given.
nlohmann::json DescribeAnimation(const std::string& file);

// The description as indented text for people.
void PrintDescription(const nlohmann::json& info, std::ostream& out);
