// tavrel-trace: runs the program's start-up, rain steps and a frame without a window, and prints
// the rain field (and the frame's prints) as one JSON object.
#include "app/window.h"
#include "platform/headless/fixed_metrics_surface.h"
#include "platform/headless/headless_runtime.h"
#include "platform/headless/recording_surface.h"
#include "tools/trace/checked_output.h"
#include "tools/trace/trace_options.h"

#include <cstdio>
#include <memory>
#include <optional>

// The window font and PNG files come with the SDL runtime; a build without it (WebAssembly) traces
// with fixed cells only.
#if defined(TAVREL_TRACE_WITH_WINDOW_FONT)
#include "platform/files/png_file.h"
#include "platform/fonts/ttf_glyph_source.h"
#include "platform/raster/raster_surface.h"
#endif

namespace {

using namespace tavrel;

// Runs the program's load, a chosen number of rain steps and optionally one frame against a
// surface with no window, then writes the rain field as one JSON object to standard output. The
// drawing surface is a fixed-cell one by default, or with --png a raster surface using the window
// font. Either is wrapped in a recording surface that keeps the frame's prints. Bad options exit
// with status 2, and a failure while loading or tracing exits with status 1.
constexpr int kBadUsageStatus = 2;
constexpr int kFailureStatus = 1;

// Writes columns 0 through lastColumn inclusive, reading each by calling the array with the
// column. The int wrapping makes byte-sized values print as numbers rather than characters, so a
// MaxColumn of 2 gives three values, such as [3,0,7].
template<typename Array>
void WriteColumnValues(trace::CheckedOutput& out, const Array& array, std::int16_t lastColumn)
{
    out << '[';
    for (int column = 0; column <= lastColumn; ++column)
        out << (column ? "," : "") << int { array(column) };
    out << ']';
}

void WriteField(trace::CheckedOutput& out, const RainField& field)
{
    out << "{\"cell_width\":" << int { field.CellWidth } << ",\"cell_height\":" << int { field.CellHeight }
        << ",\"max_column\":" << int { field.MaxColumn } << ",\"max_row\":" << int { field.MaxRow } << ",\"drop_row\":";
    WriteColumnValues(out, field.DropRow, field.MaxColumn);
    out << ",\"glyph_size\":";
    WriteColumnValues(out, field.GlyphSize, field.MaxColumn);
    out << ",\"brightness\":[";
    for (int column = 0; column <= field.MaxColumn; ++column) {
        out << (column ? ",[" : "[");
        for (int row = 0; row <= field.MaxRow; ++row)
            out << (row ? "," : "") << int { field.Brightness(column, row) };
        out << ']';
    }
    out << ']';
}

void WritePrints(trace::CheckedOutput& out, const std::vector<PrintRecord>& prints)
{
    out << ",\"frame\":[";
    for (std::size_t index = 0; index < prints.size(); ++index) {
        const PrintRecord& print = prints[index];
        // Each print becomes [x,y,red,green,blue,size,byte]. Only the text's first byte is kept,
        // read as unsigned so codes 128 to 255 stay positive. Empty text makes at throw, which
        // main reports with status 1.
        out << (index ? ",[" : "[") << print.X << ',' << print.Y << ',' << int { print.ForeColor.Red } << ','
            << int { print.ForeColor.Green } << ',' << int { print.ForeColor.Blue } << ',' << print.FontSize << ','
            << int { static_cast<unsigned char>(print.Text.at(0)) } << ']';
    }
    out << ']';
}

int RunTrace(const trace::TraceOptions& options)
{
    // With --png the surface draws with the window font at the given scale, which also measures
    // the cell.
    std::unique_ptr<Surface> drawing;
#if defined(TAVREL_TRACE_WITH_WINDOW_FONT)
    std::optional<fonts::TtfGlyphSource> font;
    if (options.PngFile) {
        font.emplace();
        // The raster surface measures the cell from the font at the requested scale, so the cell
        // size options play no part on this path.
        drawing = std::make_unique<RasterSurface>(*font, DisplayScale::FromDotsPerInch(options.DotsPerInch), options.ClientWidth, options.ClientHeight,
            Tavrel::kDesign.BackColor, kWindowFontSize);
    }
#else
    if (options.PngFile) {
        std::fprintf(stderr, "tavrel-trace: --png needs the window font, which this build does not have\n");
        return kBadUsageStatus;
    }
#endif
    // Without a raster surface the cell width and height options are dereferenced, so they must
    // hold values on this path.
    if (!drawing)
        drawing = std::make_unique<FixedMetricsSurface>(options.ClientWidth, options.ClientHeight, *options.CellWidth, *options.CellHeight);
    RecordingSurface surface(*drawing, kWindowFontSize);
    HeadlessRuntime runtime(surface);
    Tavrel window(runtime);
    try {
        window.Form_Load();
    } catch (const RuntimeFailure& failure) {
        std::fprintf(stderr, "tavrel-trace: %s\n", failure.what());
        return kFailureStatus;
    }
    // Set after Form_Load, so the rain steps start from the given state whatever load itself drew.
    if (options.State)
        runtime.Random().SetState(*options.State);
    for (long long step = 0; step < options.Steps; ++step)
        window.Timer2_Timer();
    // A PNG needs a drawn frame, so --png draws one even without --frame. The frame's prints are
    // written to the JSON only with --frame.
    const bool drawFrame = options.Frame || options.PngFile;
    if (drawFrame)
        window.Timer1_Timer();

#if defined(TAVREL_TRACE_WITH_WINDOW_FONT)
    if (options.PngFile)
        files::SavePng(static_cast<RasterSurface&>(*drawing).ComposedImage(), *options.PngFile);
#endif
    // Written as it is made: the text of a large field is many times the field's own size.
    trace::CheckedOutput json(stdout, "the standard output");
    WriteField(json, window.Field());
    if (options.Frame)
        WritePrints(json, surface.Prints());
    json << "}\n";
    json.Finish();
    return 0;
}

}

int main(int argc, char** argv)
{
    tavrel::trace::TraceOptions options;
    try {
        options = tavrel::trace::ParseTraceOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::invalid_argument& error) {
        std::fprintf(stderr, "tavrel-trace: %s\n%s", error.what(), tavrel::trace::kUsage);
        return kBadUsageStatus;
    }
    try {
        // Any other exception, including one thrown while writing the output, ends with status 1
        // and its message on standard error.
        return RunTrace(options);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "tavrel-trace: %s\n", tavrel::FailureMessage(failure).c_str());
        return kFailureStatus;
    }
}
