// Tintfold: reduces a 256-colour BMP or PCX file to 236 colours at palette entries 10 to 245, clear
// of the 20 static system colours, and writes it in the input's format.
#include "palette_files.h"

#include <KTWIN.H>

using namespace palette_tool;

int main(int argc, char** argv) {
    if (argc < 3) {
        print_usage("Tintfold", "Tintfold reduces 256-color BMP or PCX files to 236 colors that do",
                    "not conflict with the Windows system colors.", "Usage:  Tintfold <infile> <outfile>");
        return 0;
    }
    const std::string in = argv[1];
    Input input;
    if (!check_input(in, input)) return 1;
    Output out;
    if (!check_output(add_extension(argv[2], input.type), out)) return 1;

    const int handle = open_buffer(in, input);
    if (handle < 0) return 1;
    // Both readers reduce to entries 10 to 245 unless told not to; the PCX one draws at the graphics
    // position, which kt_vbinit left at 0, 0. The whole buffer is written, its rounded width included.
    const bool done = show_input(in, input, input.type == ImageType::Bmp ? 0 : 2) &&
                      write_output(out, input, kt_getmaxx(), kt_getmaxy());
    const int result = close_buffer(handle);
    return done ? result : 1;
}
