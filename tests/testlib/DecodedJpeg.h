#pragma once
// A JPEG file read back the way a viewer reads it: its size, colour, the
// first quantization value and its pixels, for checking what the encoder
// wrote.

#include <cstdio>
#include <jpeglib.h>

#include <string>
#include <vector>

namespace testing_support {

struct DecodedJpeg {
    int width = 0, height = 0, components = 0;
    bool progressive = true;
    unsigned quant0 = 0;
    std::vector<unsigned char> pixels;  // rows top to bottom, `components` bytes a pixel
};

inline DecodedJpeg Decode(const std::string& bytes) {
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    jpeg_read_header(&info, TRUE);
    DecodedJpeg out{static_cast<int>(info.image_width), static_cast<int>(info.image_height), info.num_components,
                    static_cast<bool>(info.progressive_mode), info.quant_tbl_ptrs[0]->quantval[0], {}};
    jpeg_start_decompress(&info);
    const size_t stride = size_t(info.output_width) * info.output_components;
    out.pixels.resize(stride * info.output_height);
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[] = {out.pixels.data() + stride * info.output_scanline};
        jpeg_read_scanlines(&info, rows, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return out;
}

}  // namespace testing_support
