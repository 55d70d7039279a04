// The page's own thread: it loads the program, makes a framed canvas for each of its
// windows, applies the program's window requests at animation frames, and queues raw input
// for the program, which runs in workers. The rectangles the windows publish are drawn by
// the compositing worker, to which each canvas is handed (pixels.js), or, in a browser that
// lets no worker draw on a canvas, here at the same frames. Frames are asked for only while
// there is something to do. It never waits for the program.
"use strict";

(function () {
  // The program's files by their built names, and their sizes (make_site.py fills these in).
  const FILES = @FILES@;
  const SIZES = @SIZES@;
  const TITLE_HEIGHT = 22;  // the title bar and the line under it, in game pixels
  const BORDER = 1;
  const GRIP = 40;  // how much of a title bar always stays on the page
  const desk = document.getElementById("desk");
  const help = document.getElementById("help");
  const windows = new Map();
  let order = [];  // the shown windows' ids, front last
  let focused = 0;
  let running = false;
  let mouseOwner = 0;  // the window a held button went down in
  let heldKeys = null;  // key events waiting for a paste's text
  let frameAsked = false;
  let dragging = 0;  // title bars being dragged
  let mainWindow = 0;  // the first window: the line of help goes under it
  let compositor = null;  // the compositing worker: its port, its frame count, reads asked
  let pageFrames = 0;
  let quiet = 0;  // frames in a row that drew nothing, where this thread draws
  // One game pixel is `scale` device pixels, a whole number at every zoom, and `unit` CSS
  // pixels; the page's own parts are measured in the same unit.
  let scale = 1;
  let unit = 1;

  // What the tests and the benchmark read.
  // `frames` counts the animation frames of this thread and of the compositing worker;
  // `compositing` says which draws the pixels, "worker" or "page".
  const status = window.varnok = {
    firstFrame: null, exitStatus: null, ended: false, problem: null, scale: 1, unit: 1,
    compositing: null, pace: null,
    get frames() {
      return pageFrames + (compositor === null ? 0 : Atomics.load(compositor.frames, 0));
    },
    pixels: pixels
  };

  function showProblem(text) {
    status.problem = text;
    document.getElementById("loading").hidden = true;
    const box = document.getElementById("problem");
    box.textContent = text;
    box.hidden = false;
  }

  function loading(text, done, total) {
    document.getElementById("loading-text").textContent = text;
    const bar = document.getElementById("loading-bar");
    if (total > 0) {
      bar.max = total;
      bar.value = Math.min(done, total);
    } else {
      bar.removeAttribute("value");
    }
  }

  // On a touch screen the first window is shown whole, beside or above the touch buttons:
  // at the largest whole scale, down to one device pixel a game pixel, at which it fits.
  function fitted(ratio, natural) {
    const main = windows.get(mainWindow);
    if (!document.body.classList.contains("touch") || main === undefined)
      return natural;
    const bar = document.getElementById("touch").getBoundingClientRect();
    const across = document.documentElement.clientWidth;
    const down = window.innerHeight;
    const beside = bar.width < across;
    const head = document.getElementById("masthead").offsetHeight;
    const room = [across - (beside ? bar.width : 0), down - head - (beside ? 0 : bar.height)];
    const extent = [main.x + main.width + BORDER + 8, main.y + main.height + BORDER + 8];
    let fit = natural;
    while (fit > 1 && (extent[0] * fit / ratio > room[0] || extent[1] * fit / ratio > room[1]))
      fit--;
    return fit;
  }

  function measure() {
    const ratio = window.devicePixelRatio || 1;
    scale = fitted(ratio, Math.max(1, Math.round(ratio)));
    unit = scale / ratio;
    status.scale = scale;
    status.unit = unit;
    document.documentElement.style.setProperty("--u", unit + "px");
  }

  function px(n) {
    return (n * unit) + "px";
  }

  function modifiers(e) {
    return (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0) | (e.metaKey ? 8 : 0) |
           (e.getModifierState && e.getModifierState("AltGraph") ? 16 : 0) |
           (e.getModifierState && e.getModifierState("CapsLock") ? 32 : 0) |
           (e.getModifierState && e.getModifierState("NumLock") ? 64 : 0);
  }

  function askFrame() {
    if (running && !frameAsked) {
      frameAsked = true;
      requestAnimationFrame(frame);
    }
  }

  // The program has news of a kind whose loop sleeps.
  function wake(what) {
    if (compositor !== null && what === varnokPixels.PIXELS)
      compositor.port.postMessage({ op: "wake" });
    else
      askFrame();
  }

  function tellCompositor(message, transfer) {
    if (compositor !== null)
      compositor.port.postMessage(message, transfer || []);
  }

  // 0 the close box, 1 the window has the keyboard, 2 lost it, 3 dragged to (x, y).
  function windowEvent(kind, id, x, y) {
    if (running)
      Module._web_window(kind, id, x || 0, y || 0);
  }

  // Stacking: the page keeps the order the program asked for; a modal window stays in front.
  function restack() {
    order.forEach((id, index) => {
      const w = windows.get(id);
      w.frame.style.zIndex = String((w.modal ? 1000 : 1) + index);
    });
    for (const [id, w] of windows)
      w.frame.classList.toggle("active", id === focused);
  }

  function toFront(id) {
    order = order.filter((other) => other !== id);
    order.push(id);
  }

  function focus(id) {
    if (focused !== id) {
      focused = id;
      windowEvent(1, id);
    }
    restack();
  }

  function top(w) {
    return w.y - BORDER - (w.titled ? TITLE_HEIGHT : 0);
  }

  // The desk grows to hold every shown window, so the page scrolls to each of them.
  function fitDesk() {
    let right = 0, bottom = 0;
    for (const w of windows.values()) {
      if (!w.frame.classList.contains("hidden")) {
        right = Math.max(right, w.x + w.width + BORDER);
        bottom = Math.max(bottom, w.y + w.height + BORDER);
      }
    }
    const main = windows.get(mainWindow);
    if (main !== undefined && !help.hidden)
      bottom = Math.max(bottom, main.y + main.height + BORDER + 6 + help.offsetHeight / unit);
    desk.style.width = px(right + 8);
    desk.style.height = px(bottom + 8);
  }

  function place(w) {
    w.frame.style.left = px(w.x - BORDER);
    w.frame.style.top = px(top(w));
    if (w.id === mainWindow) {
      help.style.left = px(w.x - BORDER);
      help.style.top = px(w.y + w.height + BORDER + 6);
      help.style.width = px(w.width);
    }
    fitDesk();
  }

  // The desk moves right by as much as centres the game window where the program put it;
  // a window dragged about moves nothing else.
  let inset = 0;

  function centre() {
    const main = windows.get(mainWindow);
    const across = document.documentElement.clientWidth;
    const bar = document.getElementById("touch").getBoundingClientRect();
    const room = across - (document.body.classList.contains("touch") && bar.width < across
                           ? bar.width : 0);
    inset = main === undefined ? 0 : Math.max(0, Math.floor(
        (room - (main.width + 2 * BORDER) * unit) / 2 - (main.homeX - BORDER) * unit));
    desk.style.marginLeft = inset + "px";
    desk.style.minWidth = "calc(100% - " + inset + "px)";
  }

  // A title bar stays where it can be grabbed: below the page's top, left of its right edge.
  function clamp(w, x, y) {
    const head = w.titled ? TITLE_HEIGHT + BORDER : BORDER;
    const right = Math.max(desk.scrollWidth,
                           document.documentElement.clientWidth - inset) / unit;
    return [Math.min(Math.max(x, BORDER), Math.max(BORDER, Math.floor(right) - GRIP)),
            Math.max(y, head)];
  }

  function moveTo(w, x, y) {
    [w.x, w.y] = clamp(w, x, y);
    place(w);
  }

  // Where the program put the window, or as near as keeps it in reach: then the program
  // hears where it is.
  function putAt(w, x, y) {
    moveTo(w, x, y);
    if (w.x !== x || w.y !== y)
      windowEvent(3, w.id, w.x, w.y);
  }

  function pointer(kind, id, e) {
    const w = windows.get(id);
    if (!running || w === undefined)
      return;
    const box = w.canvas.getBoundingClientRect();
    const x = Math.floor((e.clientX - box.left) / unit);
    const y = Math.floor((e.clientY - box.top) / unit);
    Module._web_pointer(kind, id, x, y, e.buttons, modifiers(e), e.detail || 1);
  }

  // The page follows the pointer wherever it goes until the button is let go.
  function dragTitle(w, e) {
    if (!w.movable || e.button !== 0)
      return;
    const start = [e.clientX, e.clientY, w.x, w.y];
    const pointerId = e.pointerId;
    dragging++;
    askFrame();
    tellCompositor({ op: "drag", dragging: dragging });
    const move = (m) => {
      if (m.pointerId === pointerId)
        moveTo(w, start[2] + Math.round((m.clientX - start[0]) / unit),
               start[3] + Math.round((m.clientY - start[1]) / unit));
    };
    const done = (m) => {
      if (m.pointerId !== pointerId)
        return;
      document.removeEventListener("pointermove", move);
      document.removeEventListener("pointerup", done);
      document.removeEventListener("pointercancel", done);
      dragging--;
      tellCompositor({ op: "drag", dragging: dragging });
      windowEvent(3, w.id, w.x, w.y);
    };
    document.addEventListener("pointermove", move);
    document.addEventListener("pointerup", done);
    document.addEventListener("pointercancel", done);
    e.preventDefault();
  }

  // A canvas handed to the compositing worker is sized there.
  function size(w) {
    if (w.context !== null)
      varnokPixels.resize(w.canvas, w.context, w.width * scale, w.height * scale);
    w.canvas.style.width = px(w.width);
    w.canvas.style.height = px(w.height);
  }

  function create(r) {
    const frame = document.createElement("div");
    frame.className = "window hidden";
    const canvas = document.createElement("canvas");
    canvas.dataset.window = r.title;
    const w = {
      id: r.id, frame: frame, canvas: canvas, x: r.x, y: r.y, homeX: r.x, width: r.width,
      height: r.height, titled: r.titled, movable: r.movable, modal: r.modal, title: null,
      context: null
    };
    if (compositor !== null) {
      const offscreen = canvas.transferControlToOffscreen();
      tellCompositor({ op: "window", id: r.id, canvas: offscreen, width: r.width,
                       height: r.height }, [offscreen]);
    } else {
      w.context = varnokPixels.context(canvas);
    }
    size(w);
    if (r.titled) {
      const bar = document.createElement("div");
      bar.className = "titlebar";
      if (r.closable) {
        const close = document.createElement("button");
        close.className = "close";
        close.type = "button";
        close.title = "Close";
        close.addEventListener("pointerdown", (e) => e.stopPropagation());
        close.addEventListener("click", () => windowEvent(0, w.id));
        bar.appendChild(close);
      }
      w.title = document.createElement("span");
      w.title.className = "title";
      w.title.textContent = r.title;
      bar.appendChild(w.title);
      bar.addEventListener("pointerdown", (e) => dragTitle(w, e));
      frame.appendChild(bar);
    }
    frame.appendChild(canvas);
    // A click on a window in the back brings it to the front and acts as well.
    frame.addEventListener("mousedown", () => {
      if (order.includes(w.id) && focused !== w.id) {
        toFront(w.id);
        focus(w.id);
      }
    }, true);
    canvas.addEventListener("mousedown", (e) => {
      mouseOwner = w.id;
      pointer(0, w.id, e);
      e.preventDefault();
    });
    canvas.addEventListener("mousemove", (e) => {
      if (mouseOwner === 0)
        pointer(2, w.id, e);
    });
    canvas.addEventListener("wheel", (e) => {
      const notches = (d) => d === 0 ? 0 : Math.sign(d) *
          Math.max(1, Math.round(Math.abs(d) / (e.deltaMode === 0 ? 100 : 3)));
      if (running)
        Module._web_wheel(w.id, notches(e.deltaX), notches(e.deltaY));
      e.preventDefault();
    }, { passive: false });
    windows.set(r.id, w);
    desk.appendChild(frame);
    putAt(w, r.x, r.y);
    if (mainWindow === 0 && r.titled) {
      mainWindow = r.id;
      rescale();
    }
  }

  function apply(r) {
    if (r.op === "create") {
      create(r);
      return;
    }
    if (r.op === "clipboard") {
      if (navigator.clipboard)
        navigator.clipboard.writeText(r.text).catch(() => {});
      return;
    }
    if (r.op === "ended") {
      end();
      return;
    }
    const w = windows.get(r.id);
    if (w === undefined)
      return;
    switch (r.op) {
    case "show":
      w.frame.classList.remove("hidden");
      if (r.id === mainWindow)
        help.hidden = false;
      toFront(r.id);
      focus(r.id);
      place(w);
      break;
    case "hide":
      w.frame.classList.add("hidden");
      order = order.filter((id) => id !== r.id);
      if (focused === r.id)
        focused = 0;
      restack();
      fitDesk();
      break;
    case "raise":
      if (order.includes(r.id)) {
        toFront(r.id);
        focus(r.id);
      }
      break;
    case "title":
      w.canvas.dataset.window = r.title;
      if (w.title !== null)
        w.title.textContent = r.title;
      break;
    case "move":
      putAt(w, r.x, r.y);
      break;
    case "destroy":
      w.frame.remove();
      windows.delete(r.id);
      tellCompositor({ op: "forget", id: r.id });
      order = order.filter((id) => id !== r.id);
      if (focused === r.id)
        focused = 0;
      if (r.id === mainWindow)
        help.hidden = true;
      fitDesk();
      break;
    }
  }

  // `at` in this thread's clock.
  function firstDrawn(at) {
    if (status.firstFrame === null) {
      status.firstFrame = at;
      document.getElementById("loading").hidden = true;
    }
  }

  // One animation frame: the program's requests, then, where no worker composites, its
  // pixels. The next frame is asked for only while pixels come (and a few frames more), a
  // window is being dragged or news came since; else the program wakes the page when it has
  // something (Module.varnokWake).
  function frame() {
    frameAsked = false;
    if (!running)
      return;
    pageFrames++;
    const requests = JSON.parse(UTF8ToString(Module._web_take_requests()));
    for (const r of requests) {
      apply(r);
      if (!running)
        return;
    }
    if (compositor === null) {
      const drawn = varnokPixels.drawFrame(
          (id) => windows.has(id) ? windows.get(id).context : null, scale);
      if (drawn > 0)
        firstDrawn(performance.now());
      quiet = drawn > 0 ? 0 : quiet + 1;
    }
    const news = compositor === null ? varnokPixels.REQUESTS | varnokPixels.PIXELS
                                     : varnokPixels.REQUESTS;
    if ((compositor === null && quiet < varnokPixels.QUIET_FRAMES) || dragging > 0 ||
        !Module._web_sleep(news))
      askFrame();
  }

  // A window's canvas read back for the tests, the rows from `top` and at most `rows` of
  // them: { width, height, data }, or null for a canvas of no window.
  function pixels(canvas, top, rows) {
    const w = [...windows.values()].find((one) => one.canvas === canvas);
    if (w === undefined)
      return Promise.resolve(null);
    if (compositor === null)
      return Promise.resolve(varnokPixels.read(canvas, w.context, top, rows));
    return new Promise((resolve) => {
      const ask = ++compositor.asked;
      compositor.reads.set(ask, resolve);
      tellCompositor({ op: "read", id: w.id, top: top, rows: rows, ask: ask });
    });
  }

  // Where a worker may draw on a canvas, a thread of the program composites, told of the
  // windows' canvases and scale over a port of its own; it answers whether it can.
  function startCompositor() {
    status.compositing = "page";
    if (typeof OffscreenCanvas !== "function" ||
        !("transferControlToOffscreen" in HTMLCanvasElement.prototype))
      return Promise.resolve();
    const thread = Module._web_start_compositor();
    const started = thread !== 0 ? PThread.pthreads[thread] : undefined;
    if (started === undefined)
      return Promise.resolve();
    const channel = new MessageChannel();
    const frames = new Int32Array(new SharedArrayBuffer(4));
    return new Promise((resolve) => {
      channel.port1.onmessage = (e) => {
        const m = e.data;
        if (m.op === "ready") {
          if (m.able) {
            compositor = { port: channel.port1, frames: frames, reads: new Map(), asked: 0 };
            status.compositing = "worker";
          }
          resolve();
        } else if (m.op === "first") {
          firstDrawn(m.at - performance.timeOrigin);
        } else if (m.op === "read") {
          compositor.reads.get(m.ask)(m.picture);
          compositor.reads.delete(m.ask);
        }
      };
      started.worker.postMessage({ varnokCompositor: { port: channel.port2, frames: frames.buffer,
                                                       scale: scale } }, [channel.port2]);
    });
  }

  // The zoom changed: every canvas gets its new whole scale and the program's pixels again.
  // A zoom resizes the viewport; a move to a screen of another density only changes the
  // resolution media query.
  let measuredRatio = 0;
  let zoomQuery = null;  // kept: a query nobody holds may be collected with its listener
  function rescale() {
    const before = [scale, unit];
    measure();
    centre();
    const zoomed = (window.devicePixelRatio || 1) !== measuredRatio;
    if (zoomed)
      watchZoom();
    if (scale === before[0] && unit === before[1])
      return;
    for (const w of windows.values()) {
      size(w);
      place(w);
      if (running && compositor === null)
        Module._web_repaint(w.id);
    }
    tellCompositor({ op: "scale", scale: scale });
  }

  function watchZoom() {
    measuredRatio = window.devicePixelRatio || 1;
    zoomQuery = matchMedia("(resolution: " + measuredRatio + "dppx)");
    zoomQuery.addEventListener("change", rescale, { once: true });
  }

  // The program's display has gone; its exit status follows from the runtime.
  function end() {
    if (status.ended)
      return;
    running = false;
    status.ended = true;
    tellCompositor({ op: "end" });
    for (const w of windows.values())
      w.frame.remove();
    windows.clear();
    order = [];
    help.hidden = true;
    document.getElementById("ended").hidden = false;
  }

  function sendKey(down, e) {
    if (running)
      Module.ccall("web_key", null, ["number", "string", "string", "number", "number", "number"],
                   [down, e.key, e.code, modifiers(e), e.repeat ? 1 : 0, focused]);
  }

  function releaseKeys() {
    const keys = heldKeys;
    heldKeys = null;
    if (keys !== null)
      keys.forEach(([down, e]) => sendKey(down, e));
  }

  function key(down, e) {
    if (!running)
      return;
    const letter = e.key.length === 1 ? e.key.toLowerCase() : "";
    const clipboardKey = (e.ctrlKey || e.metaKey) && !e.altKey && "cvx".includes(letter) &&
                         letter !== "";
    // Ctrl+V waits for the paste that brings the clipboard's text, so the view reads it.
    if (down && clipboardKey && letter === "v" && heldKeys === null) {
      heldKeys = [];
      setTimeout(releaseKeys, 150);
    }
    if (heldKeys !== null)
      heldKeys.push([down, { key: e.key, code: e.code, repeat: e.repeat,
                             shiftKey: e.shiftKey, ctrlKey: e.ctrlKey, altKey: e.altKey,
                             metaKey: e.metaKey, getModifierState: (m) => e.getModifierState(m) }]);
    else
      sendKey(down, e);
    // The browser's own copy and paste must happen for the clipboard to reach the page;
    // function keys stay the browser's too (reload, full screen).
    if (!clipboardKey && !/^F\d+$/.test(e.key))
      e.preventDefault();
  }

  // A touch button types as a key would, held while the finger stays down.
  function touchKey(id, press) {
    const button = document.getElementById(id);
    const release = () => {
      if (button.dataset.down)
        sendKey(0, press);
      delete button.dataset.down;
    };
    button.addEventListener("pointerdown", (e) => {
      e.preventDefault();
      button.dataset.down = "1";
      sendKey(1, press);
    });
    button.addEventListener("pointerup", release);
    button.addEventListener("pointercancel", release);
    button.addEventListener("pointerleave", release);
    button.addEventListener("contextmenu", (e) => e.preventDefault());
  }

  function touchScreen(coarse) {
    document.body.classList.toggle("touch", coarse);
    rescale();
    document.getElementById("help-text").innerHTML = coarse
      ? "Tap <kbd>New Game</kbd> to start; <kbd>Left</kbd> and <kbd>Right</kbd> steer the " +
        "blue player; the close box ends the game."
      : "<kbd>Alt+N</kbd> starts a game; <kbd>j</kbd> turns the blue player left and " +
        "<kbd>l</kbd> right; <kbd>Alt+Q</kbd> quits. (The browser keeps Ctrl+N and Ctrl+Q.)";
  }

  function listen() {
    document.addEventListener("keydown", (e) => key(1, e));
    document.addEventListener("keyup", (e) => key(0, e));
    document.addEventListener("paste", (e) => {
      if (running && e.clipboardData)
        Module.ccall("web_paste", null, ["string"], [e.clipboardData.getData("text/plain")]);
      e.preventDefault();
      releaseKeys();
    });
    document.addEventListener("mousemove", (e) => {
      if (mouseOwner !== 0)
        pointer(2, mouseOwner, e);
    });
    document.addEventListener("mouseup", (e) => {
      if (mouseOwner !== 0) {
        pointer(1, mouseOwner, e);
        if (e.buttons === 0)
          mouseOwner = 0;
      }
    });
    desk.addEventListener("contextmenu", (e) => e.preventDefault());
    window.addEventListener("blur", () => {
      if (focused !== 0)
        windowEvent(2, focused);
    });
    window.addEventListener("focus", () => {
      if (focused !== 0)
        windowEvent(1, focused);
    });
    document.getElementById("again").addEventListener("click", () => location.reload());
    touchKey("touch-left", { key: "j", code: "KeyJ" });
    touchKey("touch-right", { key: "l", code: "KeyL" });
    touchKey("new-game", { key: "n", code: "KeyN", altKey: true });
    const coarse = matchMedia("(pointer: coarse)");
    touchScreen(coarse.matches);
    coarse.addEventListener("change", () => touchScreen(coarse.matches));
    // A scroll bar that comes or goes narrows the page without resizing the window.
    if (window.ResizeObserver)
      new ResizeObserver(centre).observe(document.documentElement);
    // The ratio may change a frame after the viewport's size.
    window.addEventListener("resize", () => {
      rescale();
      requestAnimationFrame(rescale);
    });
  }

  // The program's WebAssembly, fetched here to show its progress, then compiled.
  async function instantiate(imports, receive) {
    let response;
    try {
      response = await fetch(FILES["varnok.wasm"], { credentials: "same-origin" });
    } catch (error) {
      showProblem("Varnok! could not be downloaded: check the connection, then reload the page.");
      return;
    }
    if (!response.ok) {
      showProblem("Varnok! is incomplete on this site: " + FILES["varnok.wasm"] +
                  " is missing (" + response.status + ")." + HOST_HELP);
      return;
    }
    // Counted as unpacked, whatever the host compressed it with.
    const total = SIZES["varnok.wasm"];
    const parts = [];
    let received = 0;
    const reader = response.body.getReader();
    for (;;) {
      const { done, value } = await reader.read();
      if (done)
        break;
      parts.push(value);
      received += value.length;
      loading("Downloading Varnok!\u2026 " + (received / 1e6).toFixed(1) + " of " +
              (total / 1e6).toFixed(1) + " MB", received, total);
    }
    const bytes = new Uint8Array(received);
    let at = 0;
    for (const part of parts) {
      bytes.set(part, at);
      at += part.length;
    }
    loading("Starting Varnok!\u2026", 0, 0);
    try {
      const result = await WebAssembly.instantiate(bytes, imports);
      receive(result.instance, result.module);
    } catch (error) {
      console.error(error);
      showProblem("Varnok! could not start in this browser (" + error.message + "): try a " +
                  "current Chromium, Firefox or Safari.");
    }
  }

  // The pace the player chose: in the address (?pace=N) first, else the one kept from an
  // earlier visit, else the game's own. At most that many pulses a second reach a window,
  // from the next game on; the game itself still asks for 1000.
  const PACES = ["1000", "250", "100"];

  function chosenPace() {
    const asked = new URLSearchParams(location.search).get("pace");
    if (PACES.includes(asked))
      return asked;
    try {
      const kept = localStorage.getItem("varnok-pace");
      if (PACES.includes(kept))
        return kept;
    } catch (error) {
      // Storage may be off: the game's own pace, then.
    }
    return PACES[0];
  }

  function setPace(pace, keep) {
    status.pace = Number(pace);
    // 1000 is no bound at all: the window gets what it asks.
    Module._web_set_pace(pace === PACES[0] ? 0 : Number(pace));
    if (!keep)
      return;
    try {
      localStorage.setItem("varnok-pace", pace);
    } catch (error) {
      // Kept in the address alone.
    }
    const address = new URL(location.href);
    if (pace === PACES[0])
      address.searchParams.delete("pace");
    else
      address.searchParams.set("pace", pace);
    history.replaceState(history.state, "", address.href);
  }

  function paceChoice() {
    const choice = document.getElementById("pace");
    choice.value = chosenPace();
    setPace(choice.value, false);
    choice.addEventListener("change", () => {
      setPace(choice.value, true);
      choice.blur();  // the keys go back to the game
    });
  }

  function start() {
    sessionStorage.removeItem("varnok-isolating");
    window.Module = {
      print: (text) => console.log(text),
      printErr: (text) => console.error(text),
      // Beside the page, wherever the program's script came from.
      locateFile: (path) => new URL(FILES[path] || path, location.href).href,
      instantiateWasm: (imports, receive) => {
        instantiate(imports, receive);
        return {};
      },
      onRuntimeInitialized: () => {
        Module.varnokWake = wake;
        startCompositor().then(() => {
          // Registered once the page has fetched the program, whose copies it then keeps.
          serviceWorker();
          running = true;
          paceChoice();
          listen();
          askFrame();
        });
      },
      onExit: (code) => {
        status.exitStatus = code;
        end();
      },
      onAbort: (what) => {
        running = false;
        console.error("varnok: stopped:", what);
        problemOr("Varnok! stopped because of an error inside it. Reload the page to play " +
                  "again.");
      }
    };
    // The program's script, fetched once and handed to every thread as it is: a worker the
    // service worker does not serve (as in WebKit) then needs no network to start. The
    // threads' own script is asked for too, as a thread that cannot load says nothing.
    const wanted = ["varnok.js", "varnok.worker.js"].map((name) =>
        fetch(FILES[name], { credentials: "same-origin" }).then((response) => {
          if (!response.ok)
            throw new Error(FILES[name] + " is missing");
          return response.blob();
        }));
    Promise.all(wanted).then(([script]) => {
      Module.mainScriptUrlOrBlob = script;
      const program = document.createElement("script");
      program.src = URL.createObjectURL(script);
      document.body.appendChild(program);
    }, () => problemOr("Varnok! could not be downloaded: check the connection, then reload " +
                       "the page."));
  }

  const HOST_HELP = " Whoever hosts it: copy the whole folder that make web builds " +
                    "(build-web/site/).";

  // Which of the program's files the host lacks, by asking for each: the first one's name
  // and status, or null when all of them come.
  async function missingFile() {
    for (const name of ["sw.js", ...Object.values(FILES)]) {
      try {
        const response = await fetch(name, { cache: "no-store", credentials: "same-origin" });
        response.body && response.body.cancel();
        if (!response.ok)
          return name + " is missing (" + response.status + ")";
      } catch (offline) {
        return null;
      }
    }
    return null;
  }

  // What went wrong is named when it is a file the host lacks; else `otherwise` is said.
  function problemOr(otherwise) {
    return missingFile().then((missing) => showProblem(
        missing === null ? otherwise : "Varnok! is incomplete on this site: " + missing + "." +
                                       HOST_HELP));
  }

  function notIsolated() {
    return problemOr("Varnok! needs its page to be cross-origin isolated for its threads, and " +
                     "this browser did not let the page's service worker do it. Serve the " +
                     "folder with the headers Cross-Origin-Opener-Policy: same-origin and " +
                     "Cross-Origin-Embedder-Policy: require-corp (make serve-web does), or " +
                     "open it over https or from localhost.");
  }

  // The service worker keeps the site for offline visits and, where the host sends no
  // isolation headers, adds them. It resolves to its registration, or null.
  function serviceWorker() {
    if (!("serviceWorker" in navigator) || !window.isSecureContext)
      return Promise.resolve(null);
    return navigator.serviceWorker.register("sw.js").catch((error) => {
      console.error("varnok: no service worker:", error);
      return null;
    });
  }

  // Resolves once the registration has an active worker, or to false when its new worker
  // failed or `seconds` passed.
  function activated(registration, seconds) {
    return new Promise((resolve) => {
      const check = () => {
        if (registration.active !== null)
          resolve(true);
        else if (!registration.installing && !registration.waiting)
          resolve(false);
      };
      for (const worker of [registration.installing, registration.waiting])
        worker && worker.addEventListener("statechange", check);
      registration.addEventListener("updatefound", () =>
          registration.installing.addEventListener("statechange", check));
      setTimeout(() => resolve(registration.active !== null), seconds * 1000);
      check();
    });
  }

  measure();
  const threads = typeof WebAssembly === "object" &&
                  (typeof SharedArrayBuffer === "function" || !window.crossOriginIsolated);
  if (!threads) {
    showProblem("This browser cannot run Varnok!: it has no WebAssembly threads. Try a " +
                "current Chromium, Firefox or Safari.");
    return;
  }
  if (window.crossOriginIsolated) {
    start();
    return;
  }
  if (sessionStorage.getItem("varnok-isolating") !== null) {
    notIsolated();
    return;
  }
  // A page the worker did not serve is loaded once more, through it.
  loading("Preparing Varnok! for this site\u2026", 0, 0);
  serviceWorker().then(async (registration) => {
    if (registration === null || !await activated(registration, 30)) {
      notIsolated();
      return;
    }
    sessionStorage.setItem("varnok-isolating", "1");
    location.reload();
  });
})();
