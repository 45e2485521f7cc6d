// Build-time generator: embeds the project templates as TEMPLATE resources of the wizard library.
// Text templates get CR LF line ends whatever the checkout did to them; the two raw templates, the
// 16-colour icon (32 by 32 and 16 by 16) and the toolbar bitmap (eight 16 by 15 buttons), are
// drawn here so the sources hold no binary files. The library's header goes in beside them as text,
// for the names it declares.
//   wizard_embed <output.cpp> <library header> <template file>...
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

void put16(Bytes& b, unsigned v) {
    b.push_back(static_cast<unsigned char>(v & 0xFF));
    b.push_back(static_cast<unsigned char>((v >> 8) & 0xFF));
}
void put32(Bytes& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}

// The standard 16-colour palette, as RGBQUADs.
void put_palette(Bytes& b) {
    static const unsigned char rgb[16][3] = {
        {0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0}, {0, 0, 128},   {128, 0, 128},
        {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0}, {0, 255, 0},   {255, 255, 0},
        {0, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};
    for (auto& c : rgb) {
        b.push_back(c[2]);
        b.push_back(c[1]);
        b.push_back(c[0]);
        b.push_back(0);
    }
}

void put_info_header(Bytes& b, int width, int height, std::uint32_t image_bytes) {
    put32(b, 40);
    put32(b, static_cast<std::uint32_t>(width));
    put32(b, static_cast<std::uint32_t>(height));
    put16(b, 1);
    put16(b, 4);
    put32(b, 0);
    put32(b, image_bytes);
    put32(b, 0);
    put32(b, 0);
    put32(b, 16);
    put32(b, 0);
}

// 4-bit rows, bottom-up, each padded to 4 bytes; pixel(x, y) with y counted from the top.
template <class Pixel>
Bytes pack4(int width, int height, Pixel pixel) {
    const int stride = ((width * 4 + 31) / 32) * 4;
    Bytes rows(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height), 0);
    for (int y = 0; y < height; ++y) {
        unsigned char* row = &rows[static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(stride)];
        for (int x = 0; x < width; ++x) {
            const unsigned v = pixel(x, y) & 0xF;
            row[x / 2] = static_cast<unsigned char>(row[x / 2] | (x % 2 == 0 ? v << 4 : v));
        }
    }
    return rows;
}

// A blue tile with a white "K" on it.
unsigned icon_pixel(int x, int y, int size) {
    const int m = size / 8;
    if (x < m / 2 || y < m / 2 || x >= size - m / 2 || y >= size - m / 2) return 0;
    const int stem = x >= 2 * m && x < 3 * m && y >= m && y < size - m;
    const int dx = x - 3 * m, mid = size / 2;
    const int arm = dx >= 0 && y >= m && y < size - m && (std::abs((mid - y) - dx) < m / 2 + 1 || std::abs((y - mid) - dx) < m / 2 + 1) &&
                    x < size - m;
    return stem || arm ? 15 : 12;
}

Bytes make_icon() {
    const int sizes[2] = {32, 16};
    Bytes images[2];
    for (int i = 0; i < 2; ++i) {
        const int s = sizes[i];
        Bytes xor_bits = pack4(s, s, [s](int x, int y) { return icon_pixel(x, y, s); });
        const int mask_stride = ((s + 31) / 32) * 4;
        Bytes and_bits(static_cast<std::size_t>(mask_stride) * static_cast<std::size_t>(s), 0);
        Bytes& b = images[i];
        put_info_header(b, s, s * 2, static_cast<std::uint32_t>(xor_bits.size() + and_bits.size()));
        put_palette(b);
        b.insert(b.end(), xor_bits.begin(), xor_bits.end());
        b.insert(b.end(), and_bits.begin(), and_bits.end());
    }
    Bytes out;
    put16(out, 0);
    put16(out, 1);
    put16(out, 2);
    std::uint32_t offset = 6 + 16 * 2;
    for (int i = 0; i < 2; ++i) {
        out.push_back(static_cast<unsigned char>(sizes[i]));
        out.push_back(static_cast<unsigned char>(sizes[i]));
        out.push_back(16);
        out.push_back(0);
        put16(out, 1);
        put16(out, 4);
        put32(out, static_cast<std::uint32_t>(images[i].size()));
        put32(out, offset);
        offset += static_cast<std::uint32_t>(images[i].size());
    }
    for (auto& img : images) out.insert(out.end(), img.begin(), img.end());
    return out;
}

// Eight buttons (New, Open, Save, Cut, Copy, Paste, Print, About) on the button face colour,
// each a simple glyph.
unsigned toolbar_pixel(int x, int y) {
    const int button = x / 16, bx = x % 16;
    const bool frame = bx >= 3 && bx <= 12 && y >= 2 && y <= 12;
    const bool edge = frame && (bx == 3 || bx == 12 || y == 2 || y == 12);
    switch (button) {
    case 0: return edge ? 0 : frame ? 15 : 7;                        // a blank page
    case 1: return frame && y >= 5 ? (edge ? 0 : 11) : 7;           // a folder
    case 2: return frame ? (y <= 5 ? 15 : 4) : 7;                   // a disk
    case 3: return (bx == y || bx == 15 - y) && frame ? 0 : 7;      // scissors
    case 4: return edge || (frame && bx == 8) ? 0 : 7;              // two pages
    case 5: return frame ? (y <= 4 ? 8 : (edge ? 0 : 15)) : 7;      // a clipboard
    case 6: return frame && y >= 6 ? (edge ? 0 : 8) : 7;            // a printer
    default: return (bx == 7 || bx == 8) && y >= 3 && y <= 12 && y != 5 ? 4 : 7;  // a question mark-ish bar
    }
}

Bytes make_toolbar() {
    Bytes pixels = pack4(128, 15, toolbar_pixel);
    Bytes out;
    out.push_back('B');
    out.push_back('M');
    put32(out, static_cast<std::uint32_t>(14 + 40 + 64 + pixels.size()));
    put32(out, 0);
    put32(out, 14 + 40 + 64);
    put_info_header(out, 128, 15, static_cast<std::uint32_t>(pixels.size()));
    put_palette(out);
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

std::string base_name(const std::string& path) {
    std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

Bytes crlf(const std::string& text) {
    Bytes out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') continue;
        if (text[i] == '\n') out.push_back('\r');
        out.push_back(static_cast<unsigned char>(text[i]));
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: wizard_embed <output.cpp> <library header> <template>...\n";
        return 1;
    }
    std::vector<std::pair<std::string, Bytes>> resources;
    std::string header;
    for (int i = 2; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::cerr << "cannot read " << argv[i] << "\n";
            return 1;
        }
        std::ostringstream text;
        text << in.rdbuf();
        if (i == 2) header = text.str();
        else resources.emplace_back(base_name(argv[i]), crlf(text.str()));
    }
    resources.emplace_back("ROOT.ICO", make_icon());
    resources.emplace_back("TOOLBAR.BMP", make_toolbar());

    std::ostringstream out;
    out << "// Generated by wizard_embed from tools/wizard/templates and include/KTWIN.H; do not edit.\n"
        << "#include \"project_templates.h\"\n\nnamespace {\n";
    for (std::size_t r = 0; r < resources.size(); ++r) {
        out << "const unsigned char data" << r << "[] = {";
        const Bytes& b = resources[r].second;
        for (std::size_t i = 0; i < b.size(); ++i) out << (i % 24 == 0 ? "\n    " : "") << static_cast<unsigned>(b[i]) << ",";
        out << "0};\n";
    }
    out << "}  // namespace\n\nconst TemplateResource kProjectTemplates[] = {\n";
    for (std::size_t r = 0; r < resources.size(); ++r)
        out << "    {\"" << resources[r].first << "\", data" << r << ", " << resources[r].second.size() << "},\n";
    out << "};\nconst std::size_t kProjectTemplateCount = " << resources.size() << ";\n\nconst char kLibraryHeader[] = {";
    for (std::size_t i = 0; i < header.size(); ++i) {
        char byte[8];  // a character literal, whatever the signedness of char
        std::snprintf(byte, sizeof byte, "'\\%03o',", static_cast<unsigned>(static_cast<unsigned char>(header[i])));
        out << (i % 16 == 0 ? "\n    " : "") << byte;
    }
    out << "0};\n";

    std::ofstream file(argv[1], std::ios::binary | std::ios::trunc);
    file << out.str();
    return file ? 0 : 1;
}
