// SPDX-License-Identifier: GPL-3.0-or-later
// Shared helpers of the model tests: text files in a scratch folder and the file of the default example.
#pragma once

#include "model/PropertyParams.h"

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <random>
#include <string>
#include <string_view>

namespace k2d::model::testing {

// Lines joined with "\n", with no line end after the last one.
inline std::string joinLines(std::initializer_list<std::string_view> lines)
{
    std::string text;
    for (std::string_view line : lines) {
        if (!text.empty())
            text += '\n';
        text += line;
    }
    return text;
}

inline std::string crlf(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += '\r';
        out += c;
    }
    return out;
}

inline std::string readBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out << bytes;
}

// A fresh folder removed with its contents at the end of the test.
class ScratchDir {
public:
    ScratchDir()
    {
        std::random_device random;
        m_path = std::filesystem::temp_directory_path() / ("k2d-model-" + std::to_string(random()));
        std::filesystem::create_directories(m_path);
    }
    ~ScratchDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    std::filesystem::path file(const std::string& name) const { return m_path / name; }
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// The default model with one fracture from (-1, 1) to (1, -1), as a drawing tool would add it.
inline PropertyParams defaultWithOneFracture()
{
    PropertyParams model;
    ModelInfo fracture = makeDrawnObject(ModelKind::Fracture);
    fracture.X1 = -1;
    fracture.Y1 = 1;
    fracture.X2 = 1;
    fracture.Y2 = -1;
    model.addObject(fracture);
    return model;
}

// The writer's file for defaultWithOneFracture(), line by line.
inline const std::string& defaultWithOneFractureText()
{
    static const std::string text = joinLines({
        "TITLE",
        "Model Design",
        "SYMMETRY -- Model symmetry",
        "0 0 0",
        "MODULUS -- Poisson's Ratio and Young's modulus",
        "0.25 4e+10",
        "TOUGHNESS -- Gic and Giic",
        "50 1000",
        "PROPERIES -- mat, kn. ks,phi,coh",
        "1 1e+13 1e+13 30 0",
        "STRESSES -- sxx,syy,sxy",
        "-1.5e+07 -7.5e+07 0",
        "ROCK STRENGTH -- rphi, rcoh, sigt",
        "30 2e+09 1e+09",
        "SWINDOW -- xll,xur,yll,yur,numx,numy",
        "-4 4 -4 4 30 30",
        "FRACTURE -- nume,xbeg,ybeg,xend,yend,kode,mat",
        "10 -1 1 1 -1 1 1",
        "CYCL 1000",
        "ENDFILE",
    });
    return text;
}

} // namespace k2d::model::testing
