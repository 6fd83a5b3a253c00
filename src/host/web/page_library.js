// The page's side of the calls the page host makes (page_calls.h). The page's script
// (page.js) keeps its state in Module.page: the event queue, the canvases, the sleeper's
// wake-up.
mergeInto(LibraryManager.library, {
  taverin_page_recording: function (state) {
    Module.page.recording(state);
  },

  taverin_page_record: function (text, size) {
    Module.page.script += UTF8ToString(text, size);
  },

  taverin_page_recorded: function (name) {
    Module.page.recorded(UTF8ToString(name));
  },

  taverin_page_take_event: function (values) {
    var event = Module.page.events.shift();
    if (!event) return 0;
    for (var i = 1; i < event.length; ++i) HEAPF64[(values >> 3) + i - 1] = event[i];
    return event[0];
  },

  taverin_page_queue: function (kind, first, second) {
    Module.page.queue(kind, first, second);
  },

  taverin_page_toggle_fullscreen: function () {
    Module.page.toggleFullscreen();
  },

  taverin_page_asking: function (asking) {
    Module.page.asking(asking !== 0);
  },

  // Asyncify calls this again when it resumes the program, and handleSleep then returns
  // at once; an event already waiting ends the sleep before it begins.
  taverin_page_sleep: function (milliseconds) {
    var page = Module.page;
    Asyncify.handleSleep(function (wakeUp) {
      if (page.events.length > 0) {
        wakeUp();
        return;
      }
      var timer = null;
      page.waiting = true;
      page.wake = function () {
        if (timer !== null) clearTimeout(timer);
        page.wake = null;
        page.waiting = false;
        wakeUp();
      };
      if (milliseconds >= 0) timer = setTimeout(page.wake, milliseconds);
    });
  },

  taverin_page_output_size: function (size) {
    var canvas = Module.page.canvas;
    var ratio = window.devicePixelRatio || 1;
    var width = Math.max(1, Math.round(canvas.clientWidth * ratio));
    var height = Math.max(1, Math.round(canvas.clientHeight * ratio));
    if (canvas.width !== width) canvas.width = width;
    if (canvas.height !== height) canvas.height = height;
    HEAP32[size >> 2] = width;
    HEAP32[(size >> 2) + 1] = height;
  },

  // The source picture, its integer enlargement with nearest sampling, and the smooth
  // step into the 4:3 rectangle: the window's pipeline, for the part that changed.
  taverin_page_present: function (rgba, left, top, width, height, pictureWidth, pictureHeight,
                                  x, y, w, h, scale, everything) {
    var page = Module.page;
    var source = page.source;
    var big = page.enlarged;
    if (source.width !== pictureWidth || source.height !== pictureHeight) {
      source.width = pictureWidth;
      source.height = pictureHeight;
    }
    if (big.width !== pictureWidth * scale || big.height !== pictureHeight * scale) {
      big.width = pictureWidth * scale;
      big.height = pictureHeight * scale;
    }
    // The part is read where the program wrote it, not copied first: the first frame
    // puts the whole text screen (the page's figure of navigation to the first frame).
    var pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
    source.getContext('2d').putImageData(new ImageData(pixels, width, height), left, top);
    var bigContext = big.getContext('2d');
    bigContext.imageSmoothingEnabled = false;
    bigContext.drawImage(source, left, top, width, height, left * scale, top * scale,
                         width * scale, height * scale);
    var context = page.canvas.getContext('2d');
    context.save();
    if (everything) {
      context.fillStyle = '#000';
      context.fillRect(0, 0, page.canvas.width, page.canvas.height);
    } else {
      // The linear step blends each output pixel from the picture pixels on either side
      // of it: the canvas's rows and columns the part reaches, wholly or in part, and
      // one more on every side for the rounding of where the raster samples. Each row
      // is painted from the picture's left edge all the same: the browser's software
      // raster steps along a row in fixed point from its first pixel, and a row begun
      // elsewhere can round a blend otherwise.
      var y0 = Math.max(y, Math.floor(y + top * h / pictureHeight) - 1);
      var x1 = Math.min(x + w, Math.ceil(x + (left + width) * w / pictureWidth) + 1);
      var y1 = Math.min(y + h, Math.ceil(y + (top + height) * h / pictureHeight) + 1);
      context.beginPath();
      context.rect(x, y0, x1 - x, y1 - y0);
      context.clip();
    }
    context.imageSmoothingEnabled = true;
    context.imageSmoothingQuality = 'low';
    context.drawImage(big, x, y, w, h);
    context.restore();
    page.shown = { x: x, y: y, width: w, height: h, pictureWidth: pictureWidth,
                   pictureHeight: pictureHeight };
    if (page.frames === 0) page.firstFrame = performance.now();
    page.frames += 1;
  },

  taverin_page_say: function (text, size) {
    Module.page.say(UTF8ToString(text, size));
  },

  // A PNG chunk: its length, type, data and the CRC-32 of type and data.
  $pngChunk: function (type, data) {
    var chunk = new Uint8Array(data.length + 12);
    var view = new DataView(chunk.buffer);
    view.setUint32(0, data.length);
    for (var i = 0; i < 4; ++i) chunk[4 + i] = type.charCodeAt(i);
    chunk.set(data, 8);
    var crc = -1;
    for (var at = 4; at < data.length + 8; ++at) {
      crc ^= chunk[at];
      for (var bit = 0; bit < 8; ++bit) crc = crc & 1 ? 0xEDB88320 ^ (crc >>> 1) : crc >>> 1;
    }
    view.setUint32(data.length + 8, ~crc >>> 0);
    return chunk;
  },

  // An 8-bit paletted PNG with no ancillary chunks, as the window writes it: the rows,
  // each of filter type 0, compressed by the browser's deflate.
  taverin_page_screenshot__deps: ['$pngChunk'],
  taverin_page_screenshot: function (indices, width, height, colours, count, name) {
    name = UTF8ToString(name);
    var rows = new Uint8Array((width + 1) * height);
    for (var row = 0; row < height; ++row) {
      rows.set(HEAPU8.subarray(indices + row * width, indices + (row + 1) * width),
               row * (width + 1) + 1);
    }
    var palette = new Uint8Array(count * 3);
    for (var i = 0; i < count; ++i) {
      var word = HEAPU32[(colours >> 2) + i];
      palette.set([word >> 16 & 255, word >> 8 & 255, word & 255], i * 3);
    }
    var header = new Uint8Array(13);
    var sizes = new DataView(header.buffer);
    sizes.setUint32(0, width);
    sizes.setUint32(4, height);
    header.set([8, 3, 0, 0, 0], 8);  // 8-bit indices, paletted, no interlace
    var deflated = new Blob([rows]).stream().pipeThrough(new CompressionStream('deflate'));
    new Response(deflated).arrayBuffer().then(function (compressed) {
      var parts = [new Uint8Array([0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A]),
        pngChunk('IHDR', header), pngChunk('PLTE', palette),
        pngChunk('IDAT', new Uint8Array(compressed)), pngChunk('IEND', new Uint8Array(0))];
      var png = new Uint8Array(parts.reduce(function (n, part) { return n + part.length; }, 0));
      parts.reduce(function (at, part) { png.set(part, at); return at + part.length; }, 0);
      Module.page.download(png, name);
    }).catch(function (error) {
      console.warn('The screenshot could not be compressed: ' + error);
    });
  },
});
