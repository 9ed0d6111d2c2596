// Build-time tool: renders the application picture (an SVG) to the packaging icons (PNG, and the
// ICO that the Windows program carries), the page icon and picture of the web build, and the raw
// RGBA pixels compiled into the program (the window icon and the notification-area icon in a few
// small sizes).
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Rendered {
    int size;
    std::vector<uint8_t> rgba;  // straight alpha, rows top to bottom
    std::string png;
};

// The mark of a reminder that waits: a red dot with a white ring at the top right.
void draw_badge(cairo_t* cr, int size) {
    const double unit = size / 512.0;
    cairo_arc(cr, 404 * unit, 108 * unit, 100 * unit, 0, 2 * G_PI);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_fill(cr);
    cairo_arc(cr, 404 * unit, 108 * unit, 80 * unit, 0, 2 * G_PI);
    cairo_set_source_rgb(cr, 0xe0 / 255.0, 0x1b / 255.0, 0x24 / 255.0);
    cairo_fill(cr);
}

Rendered render(RsvgHandle* svg, int size, bool with_badge = false) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(surface);
    RsvgRectangle viewport{0, 0, double(size), double(size)};
    GError* error = nullptr;
    if (!rsvg_handle_render_document(svg, cr, &viewport, &error)) {
        std::cerr << "render_icons: " << error->message << "\n";
        std::exit(1);
    }
    if (with_badge) draw_badge(cr, size);
    cairo_destroy(cr);
    cairo_surface_flush(surface);

    Rendered out{size, {}, {}};
    const int stride = cairo_image_surface_get_stride(surface);
    const uint8_t* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < size; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        for (int x = 0; x < size; ++x) {
            const uint32_t p = row[x];  // premultiplied ARGB in native order
            const uint8_t a = p >> 24;
            auto straight = [a](uint32_t c) { return uint8_t(a ? (c * 255 + a / 2) / a : 0); };
            out.rgba.insert(out.rgba.end(),
                            {straight((p >> 16) & 0xff), straight((p >> 8) & 0xff), straight(p & 0xff), a});
        }
    }
    cairo_surface_write_to_png_stream(
        surface,
        [](void* closure, const unsigned char* bytes, unsigned int length) {
            static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(bytes), length);
            return CAIRO_STATUS_SUCCESS;
        },
        &out.png);
    cairo_surface_destroy(surface);
    return out;
}

void put_le(std::string& s, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s += char((v >> (8 * i)) & 0xff);
}

// An ICO file whose images are PNG streams.
std::string ico(const std::vector<const Rendered*>& images) {
    std::string out;
    put_le(out, 0, 2);
    put_le(out, 1, 2);
    put_le(out, images.size(), 2);
    uint32_t offset = 6 + 16 * images.size();
    for (const auto* image : images) {
        out += char(image->size >= 256 ? 0 : image->size);
        out += char(image->size >= 256 ? 0 : image->size);
        put_le(out, 0, 2);
        put_le(out, 1, 2);
        put_le(out, 32, 2);
        put_le(out, image->png.size(), 4);
        put_le(out, offset, 4);
        offset += image->png.size();
    }
    for (const auto* image : images) out += image->png;
    return out;
}

void write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary);
    file << bytes;
    file.close();
    if (!file) throw std::runtime_error("cannot write " + path.string());
}

void emit_array(std::ostringstream& out, const std::string& name, const Rendered& image) {
    out << "const uint8_t " << name << "[" << image.size << " * " << image.size << " * 4] = {";
    for (size_t i = 0; i < image.rgba.size(); ++i) out << (i % 48 == 0 ? "\n" : "") << int(image.rgba[i]) << ',';
    out << "\n};\n\n";
}

}  // namespace

static int render_all(int argc, char** argv) {
    if (argc != 5) {
        std::cerr << "usage: render_icons PICTURE.svg ICONS_DIR WEB_BUILD_DIR OUTPUT.cpp\n";
        return 2;
    }
    GError* error = nullptr;
    RsvgHandle* svg = rsvg_handle_new_from_file(argv[1], &error);
    if (!svg) {
        std::cerr << "render_icons: " << error->message << "\n";
        return 1;
    }
    const Rendered r16 = render(svg, 16), r32 = render(svg, 32), r48 = render(svg, 48), r128 = render(svg, 128),
                   r256 = render(svg, 256), r512 = render(svg, 512);

    const fs::path icons = argv[2], web = argv[3];
    write(icons / "32x32.png", r32.png);
    write(icons / "128x128.png", r128.png);
    write(icons / "128x128@2x.png", r256.png);
    write(icons / "icon.png", r512.png);
    write(web / "app-icon.png", r512.png);
    write(web / "favicon.ico", ico({&r16, &r32, &r48}));
    // The Windows program's own icon, which its shortcut and installer show too: the sizes
    // Explorer asks for most.
    const Rendered r24 = render(svg, 24), r64 = render(svg, 64);
    write(icons / "icon.ico", ico({&r16, &r24, &r32, &r48, &r64, &r256}));

    std::ostringstream out;
    out << "// Generated by render_icons from the application picture. Do not edit.\n"
        << "#include \"src/app_icons.h\"\n\nnamespace zelo {\n\n";
    emit_array(out, "kWindowIconRgba", r32);
    // The sizes notification areas draw: 16 to 24 pixels, twice that on high-density screens; the
    // same again with the badge of a reminder that waits.
    out << "namespace {\n\n";
    std::ostringstream table, attention_table;
    for (const int size : {16, 24, 32, 48, 64}) {
        const Rendered image = render(svg, size), waiting = render(svg, size, true);
        const std::string name = "kTray" + std::to_string(size) + "Rgba";
        const std::string waiting_name = "kTrayWaiting" + std::to_string(size) + "Rgba";
        emit_array(out, name, image);
        emit_array(out, waiting_name, waiting);
        table << "    {" << size << ", " << size << ", {" << name << ", sizeof " << name << "}},\n";
        attention_table << "    {" << size << ", " << size << ", {" << waiting_name << ", sizeof " << waiting_name
                        << "}},\n";
    }
    out << "}  // namespace\n\nconst IconImage kTrayIcons[kTrayIconCount] = {\n" << table.str() << "};\n\n";
    out << "const IconImage kTrayAttentionIcons[kTrayIconCount] = {\n" << attention_table.str() << "};\n\n";
    out << "}  // namespace zelo\n";
    g_object_unref(svg);
    write(argv[4], out.str());
    return 0;
}

int main(int argc, char** argv) {
    try {
        return render_all(argc, argv);
    } catch (const std::exception& failure) {
        std::cerr << "render_icons: " << failure.what() << "\n";
        return 1;
    }
}
