// Tintpair: re-indexes a 256-colour BMP or PCX file to the palette of a second 256-colour image,
// each colour to its nearest match among entries 10 to 244, and writes it with that palette.
#include "palette_files.h"

#include <KTWIN.H>

using namespace palette_tool;

namespace {

// For every input entry, the nearest match entry from 10 to 244; the lowest index wins a tie.
void match_palette(const unsigned char* input, const unsigned char* match, unsigned char* colormap) {
    for (int e = 0; e < 256; ++e) {
        int best = 16581375;
        for (int m = 10; m <= 244; ++m) {
            const int dr = input[3 * e] - match[3 * m];
            const int dg = input[3 * e + 1] - match[3 * m + 1];
            const int db = input[3 * e + 2] - match[3 * m + 2];
            const int distance = dr * dr + dg * dg + db * db;
            if (distance < best) {
                best = distance;
                colormap[e] = static_cast<unsigned char>(m);
            }
        }
    }
}

void remap_pixels(const unsigned char* colormap, int width, int height) {
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            kt_setcolor(colormap[kt_getpixel(x, y) & 0xFF]);
            kt_putpixel(x, y);
        }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        print_usage("Tintpair", "Match the color palette of one 256-color BMP or PCX file to the",
                    "palette of another 256-color BMP or PCX file.", "Usage:  Tintpair <infile> <matchfile> <outfile>");
        return 0;
    }
    const std::string in = argv[1];
    const std::string match_name = argv[2];
    Input match;
    if (!check_input(match_name, match)) return 1;
    Input input;
    if (!check_input(in, input)) return 1;
    Output out;
    if (!check_output(add_extension(argv[3], input.type), out)) return 1;

    int width = 0, height = 0;
    image_size(input, width, height);
    const int handle = open_buffer(in, input);
    if (handle < 0) return 1;
    // The pixels keep the file's own indices (flag 8: no reduction; PCX also at the graphics position).
    bool done = show_input(in, input, input.type == ImageType::Bmp ? 8 : 10);
    if (done) {
        kt_setdacs(0, 256, match.palette);
        unsigned char colormap[256] = {};
        match_palette(input.palette, match.palette, colormap);
        remap_pixels(colormap, width, height);
        done = write_output(out, input, width - 1, height - 1);
    }
    close_buffer(handle);
    return done ? 0 : 1;
}
