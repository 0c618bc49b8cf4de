// The JPEG reader.
//
// libjpeg-turbo does the decoding, with its default transform and smooth
// chroma upsampling, and is asked for red, green and blue rows: it converts
// YCbCr and grey itself. CMYK and YCCK pictures (print files) answer 3:
// their inks have no one right screen colour. The library takes its bytes
// from the picture's byte reader a buffer at a time; an end of file before
// the picture's end is an error, not the grey rows the library would
// otherwise make up. The picture is opaque.
//
// libjpeg reports an error through its error manager, which here makes a
// long jump back to where the failing call was made. Each call into the
// library is therefore made from a small function of its own that sets the
// jump point and answers false on an error: no C++ object with a destructor
// lives between the jump point and the library, and the decoder that owns
// the library's memory is freed by the caller on every path.
// clang-format off
#include <cstddef>
#include <cstdio>
#include <jpeglib.h>
#include <jerror.h>
// clang-format on

#include <csetjmp>
#include <memory>
#include <new>

#include "images/jpeg_reader.h"
#include "images/picture_bytes.h"
#include "images/picture_sink.h"
#include "images/picture_source.h"

namespace quillion {
namespace {

constexpr size_t kRgbBytes = 3;

struct JpegErrors {
  jpeg_error_mgr manager;  // first: the library sees only this part
  std::jmp_buf jump;
};

struct JpegInput {
  jpeg_source_mgr manager;  // first: the library sees only this part
  PictureBytes* bytes;
  JOCTET buffer[kPictureBufferSize];
};

[[noreturn]] void OnJpegError(j_common_ptr common) {
  std::longjmp(reinterpret_cast<JpegErrors*>(common->err)->jump, 1);
}
void OnJpegMessage(j_common_ptr) {}

void StartInput(j_decompress_ptr) {}
void EndInput(j_decompress_ptr) {}

boolean FillInput(j_decompress_ptr jpeg) {
  auto* input = reinterpret_cast<JpegInput*>(jpeg->src);
  const size_t n = input->bytes->ReadUpTo(input->buffer, sizeof input->buffer);
  if (n == 0) ERREXIT(jpeg, JERR_INPUT_EOF);
  input->manager.next_input_byte = input->buffer;
  input->manager.bytes_in_buffer = n;
  return TRUE;
}

void SkipInput(j_decompress_ptr jpeg, long count) {
  if (count <= 0) return;
  auto* input = reinterpret_cast<JpegInput*>(jpeg->src);
  auto left = static_cast<size_t>(count);
  while (left > input->manager.bytes_in_buffer) {
    left -= input->manager.bytes_in_buffer;
    (void)FillInput(jpeg);
  }
  input->manager.next_input_byte += left;
  input->manager.bytes_in_buffer -= left;
}

// The library's state for one read, freed on every path out of it.
struct JpegDecoder {
  explicit JpegDecoder(PictureBytes& bytes) {
    jpeg.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = OnJpegError;
    errors.manager.output_message = OnJpegMessage;
    input.bytes = &bytes;
    input.manager.init_source = StartInput;
    input.manager.fill_input_buffer = FillInput;
    input.manager.skip_input_data = SkipInput;
    input.manager.resync_to_restart = jpeg_resync_to_restart;
    input.manager.term_source = EndInput;
  }
  // Safe whatever happened: the library frees nothing it did not allocate.
  ~JpegDecoder() { jpeg_destroy_decompress(&jpeg); }
  JpegDecoder(const JpegDecoder&) = delete;
  JpegDecoder& operator=(const JpegDecoder&) = delete;

  jpeg_decompress_struct jpeg{};
  JpegErrors errors{};
  JpegInput input{};
};

bool CreateDecoder(JpegDecoder& d) {
  if (setjmp(d.errors.jump)) return false;
  jpeg_create_decompress(&d.jpeg);
  d.jpeg.src = &d.input.manager;
  return true;
}

bool ReadHeader(JpegDecoder& d) {
  if (setjmp(d.errors.jump)) return false;
  return jpeg_read_header(&d.jpeg, TRUE) == JPEG_HEADER_OK;
}

bool StartDecoding(JpegDecoder& d) {
  if (setjmp(d.errors.jump)) return false;
  d.jpeg.out_color_space = JCS_RGB;
  return jpeg_start_decompress(&d.jpeg) == TRUE;
}

bool ReadScanline(JpegDecoder& d, JSAMPROW row) {
  if (setjmp(d.errors.jump)) return false;
  return jpeg_read_scanlines(&d.jpeg, &row, 1) == 1;
}

class JpegSource final : public PictureSource {
 public:
  JpegSource(PictureBytes& bytes, JpegDecoder& decoder, int32_t width, int32_t height)
      : PictureSource(bytes, width, height, nullptr), decoder_(decoder) {}

  [[nodiscard]] bool AllocateRow() {
    row_bytes_.reset(new (std::nothrow) JSAMPLE[static_cast<size_t>(width_) * kRgbBytes]);
    return row_bytes_ != nullptr && Allocate();
  }
  bool ReadRow() override {
    x_ = 0;
    if (rowsRead_ < height_ && (failed_ || !ReadScanline(decoder_, row_bytes_.get()))) {
      failed_ = true;
      return false;
    }
    return PictureSource::ReadRow();
  }
  bool DecodePixel(SourcePixel& pixel) override {
    const JSAMPLE* p = row_bytes_.get() + kRgbBytes * static_cast<size_t>(x_++);
    pixel = MakeSourcePixel(p[0], p[1], p[2]);
    return true;
  }
  // Whether the library gave up on the file (damage that is not a short file included).
  [[nodiscard]] bool failed() const { return failed_; }

 private:
  JpegDecoder& decoder_;
  std::unique_ptr<JSAMPLE[]> row_bytes_;
  int32_t x_ = 0;
  bool failed_ = false;
};

}  // namespace

PictureResult ReadJpeg(PictureBytes& bytes, PictureTarget& target, int32_t mode) {
  JpegDecoder decoder(bytes);
  if (!CreateDecoder(decoder) || !ReadHeader(decoder)) return PICTURE_UNREADABLE;
  const jpeg_decompress_struct& jpeg = decoder.jpeg;
  if (!PictureSideFits(jpeg.image_width) || !PictureSideFits(jpeg.image_height)) return PICTURE_UNREADABLE;
  if (jpeg.jpeg_color_space != JCS_GRAYSCALE && jpeg.jpeg_color_space != JCS_YCbCr &&
      jpeg.jpeg_color_space != JCS_RGB) {
    return PICTURE_UNSUPPORTED;
  }
  if (!StartDecoding(decoder) || jpeg.output_components != static_cast<int>(kRgbBytes)) return PICTURE_UNREADABLE;
  JpegSource source(bytes, decoder, static_cast<int32_t>(jpeg.output_width), static_cast<int32_t>(jpeg.output_height));
  if (!source.AllocateRow()) return PICTURE_UNREADABLE;
  const PictureResult placed = PlacePicture(target, source, kTransparentBlack, mode);
  return source.failed() ? PICTURE_UNREADABLE : placed;
}

}  // namespace quillion
