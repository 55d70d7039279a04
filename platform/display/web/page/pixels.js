// Compiled into the program's script, so it runs on the page's thread and in each of the
// program's workers: the one way published rectangles reach a window's canvas, and the
// compositing worker, which applies it away from the page's thread where a worker may draw
// on a canvas. Drawing there spares the page's thread and the renderer's compositor a
// frame of their own each time the game shows a tick.
(function () {
  "use strict";

  // The news a loop of the page takes (PageBridge's kRequests and kPixels).
  const REQUESTS = 1, PIXELS = 2;
  // A loop that draws keeps asking for frames through this many frames that bring nothing:
  // the windows publish at the display's rate but not in step with its frames, and each
  // wake of a sleeping loop costs the page's thread a task.
  const QUIET_FRAMES = 6;

  // The images the rectangles are copied into, one of each size met lately, kept: a game's
  // frames bring the same few sizes again and again, and a fresh image each time, up to a
  // whole window's, is garbage for the collector. putImageData copies what it is given.
  const KEPT_IMAGES = 64;
  const images = new Map();

  function image(width, height) {
    const key = width * 65536 + height;
    let kept = images.get(key);
    if (kept === undefined) {
      if (images.size >= KEPT_IMAGES)
        images.clear();
      kept = new ImageData(width, height);
      images.set(key, kept);
    }
    return kept;
  }

  // What a window's pixels are drawn into. The windows are opaque: told so, the browser's
  // compositor need not blend each frame of the canvas over what lies beneath it. Until its
  // first frame a canvas shows the windows' grey, not the black of an opaque canvas.
  const BLANK = "#d8d8d8";

  function context(canvas) {
    return canvas.getContext("2d", { alpha: false, willReadFrequently: true });
  }

  function resize(canvas, drawing, width, height) {
    canvas.width = width;
    canvas.height = height;
    drawing.fillStyle = BLANK;
    drawing.fillRect(0, 0, width, height);
  }

  // The published rectangle, copied out of the shared memory (an ImageData cannot view it),
  // each pixel a scale-by-scale block.
  function draw(context, scale, x, y, width, height, bytes) {
    if (scale === 1) {
      const copy = image(width, height);
      copy.data.set(bytes);
      context.putImageData(copy, x, y);
      return;
    }
    const copy = image(width * scale, height * scale);
    const from = new Uint32Array(bytes.slice().buffer);
    const to = new Uint32Array(copy.data.buffer);
    for (let row = 0; row < height * scale; row++) {
      const source = Math.floor(row / scale) * width;
      for (let col = 0; col < width * scale; col++)
        to[row * width * scale + col] = from[source + Math.floor(col / scale)];
    }
    context.putImageData(copy, x * scale, y * scale);
  }

  // The rectangles published since the last call, each on its window's canvas: contextOf(id)
  // gives the canvas's context, or nothing for a window that has no canvas here (missed(id)
  // is then told). Returns how many were drawn.
  function drawFrame(contextOf, scale, missed) {
    const layout = Module._web_take_frame() >> 2;
    const count = HEAP32[layout];
    const base = HEAP32[layout + 1];
    let drawn = 0;
    for (let i = 0; i < count; i++) {
      const at = layout + 2 + 6 * i;
      const context = contextOf(HEAP32[at]);
      const width = HEAP32[at + 3], height = HEAP32[at + 4], offset = base + HEAP32[at + 5];
      if (context) {
        draw(context, scale, HEAP32[at + 1], HEAP32[at + 2], width, height,
             HEAPU8.subarray(offset, offset + width * height * 4));
        drawn++;
      } else if (missed) {
        missed(HEAP32[at]);
      }
    }
    return drawn;
  }

  // A window's canvas read back, the rows from `top` and at most `rows` of them, for the
  // page's tests: { width, height, data }.
  function read(canvas, context, top, rows) {
    const from = Math.max(0, Math.min(top || 0, canvas.height));
    const count = Math.max(0, Math.min(rows === undefined ? Infinity : rows,
                                       canvas.height - from));
    return {
      width: canvas.width, height: canvas.height,
      data: count > 0 && canvas.width > 0 ? context.getImageData(0, from, canvas.width, count).data
                                          : new Uint8ClampedArray(0)
    };
  }

  // The compositing worker: a thread of the program (web_start_compositor) back in its event
  // loop. The page's thread hands it a port; over it come the windows' canvases, the scale
  // and the wakes, and go its verdict, its first frame and the pictures the tests ask for.
  // Its animation frames are asked for only while pixels come or a window is dragged.
  function compose() {
    const runtime = self.onmessage;
    self.onmessage = (e) => {
      if (e.data && e.data.varnokCompositor)
        serve(e.data.varnokCompositor);
      else
        runtime(e);
    };
  }

  function serve(setup) {
    const port = setup.port;
    const frames = new Int32Array(setup.frames);
    const windows = new Map();  // id: { canvas, context, width, height } in game pixels
    const missed = new Set();  // windows whose pixels came before their canvas
    let scale = setup.scale;
    let asked = false, dragging = 0, ended = false, first = false, quiet = 0;
    const able = typeof OffscreenCanvas === "function" &&
                 typeof self.requestAnimationFrame === "function";
    port.postMessage({ op: "ready", able: able });
    if (!able)
      return;

    function ask() {
      if (!asked && !ended) {
        asked = true;
        self.requestAnimationFrame(frame);
      }
    }

    function frame() {
      asked = false;
      if (ended)
        return;
      Atomics.add(frames, 0, 1);
      const drawn = drawFrame((id) => windows.has(id) ? windows.get(id).context : null, scale,
                              (id) => missed.add(id));
      if (drawn > 0 && !first) {
        first = true;
        port.postMessage({ op: "first", at: performance.timeOrigin + performance.now() });
      }
      quiet = drawn > 0 ? 0 : quiet + 1;
      if (quiet < QUIET_FRAMES || dragging > 0 || !Module._web_sleep(PIXELS))
        ask();
    }

    function size(w) {
      resize(w.canvas, w.context, w.width * scale, w.height * scale);
    }

    // The whole window comes again, to a canvas that lost its pixels or missed some.
    function repaint(id) {
      missed.delete(id);
      Module._web_repaint(id);
      ask();
    }

    port.onmessage = (e) => {
      const m = e.data;
      switch (m.op) {
      case "window": {
        const w = { canvas: m.canvas, context: null, width: m.width, height: m.height };
        w.context = context(w.canvas);
        windows.set(m.id, w);
        size(w);
        if (missed.has(m.id))
          repaint(m.id);
        ask();
        break;
      }
      case "forget":
        windows.delete(m.id);
        missed.delete(m.id);
        break;
      case "scale":
        scale = m.scale;
        for (const [id, w] of windows) {
          size(w);
          repaint(id);
        }
        break;
      case "wake":
        ask();
        break;
      case "drag":
        dragging = m.dragging;
        ask();
        break;
      case "read": {
        const w = windows.get(m.id);
        const picture = w === undefined ? null : read(w.canvas, w.context, m.top, m.rows);
        port.postMessage({ op: "read", ask: m.ask, picture: picture },
                         picture === null ? [] : [picture.data.buffer]);
        break;
      }
      case "end":
        ended = true;
        windows.clear();
        break;
      }
    };
  }

  globalThis.varnokPixels = { REQUESTS, PIXELS, QUIET_FRAMES, context, resize, drawFrame, read,
                              compose };
})();
