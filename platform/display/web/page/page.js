// The page's own thread: it makes a framed canvas for each of the program's windows,
// composites the rectangles they published at each animation frame, and queues raw input
// for the program, which runs in workers. It never waits for the program.
"use strict";

(function () {
  const TITLE_HEIGHT = 22;  // the title bar and the line under it
  const BORDER = 1;
  const desk = document.getElementById("desk");
  const windows = new Map();
  let order = [];  // the shown windows' ids, front last
  let focused = 0;
  let running = false;
  let mouseOwner = 0;  // the window a held button went down in
  let heldKeys = null;  // key events waiting for a paste's text
  const scale = Math.max(1, Math.round(window.devicePixelRatio || 1));

  // What the tests and the benchmark read.
  const status = window.varnok = {
    firstFrame: null, exitStatus: null, ended: false, problem: null, scale: scale
  };

  function showProblem(text) {
    status.problem = text;
    const box = document.getElementById("problem");
    box.textContent = text;
    box.hidden = false;
  }

  function modifiers(e) {
    return (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0) | (e.metaKey ? 8 : 0) |
           (e.getModifierState && e.getModifierState("AltGraph") ? 16 : 0) |
           (e.getModifierState && e.getModifierState("CapsLock") ? 32 : 0) |
           (e.getModifierState && e.getModifierState("NumLock") ? 64 : 0);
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

  function place(w) {
    w.frame.style.left = (w.x - BORDER) + "px";
    w.frame.style.top = (w.y - BORDER - (w.titled ? TITLE_HEIGHT : 0)) + "px";
  }

  function canvasPoint(w, e) {
    const box = w.canvas.getBoundingClientRect();
    return [Math.floor(e.clientX - box.left), Math.floor(e.clientY - box.top)];
  }

  function pointer(kind, id, e) {
    const w = windows.get(id);
    if (!running || w === undefined)
      return;
    const [x, y] = canvasPoint(w, e);
    Module._web_pointer(kind, id, x, y, e.buttons, modifiers(e), e.detail || 1);
  }

  function dragTitle(w, e) {
    if (!w.movable || e.button !== 0)
      return;
    const start = [e.clientX, e.clientY, w.x, w.y];
    const bar = e.currentTarget;
    bar.setPointerCapture(e.pointerId);
    const move = (m) => {
      w.x = start[2] + Math.round(m.clientX - start[0]);
      w.y = start[3] + Math.round(m.clientY - start[1]);
      place(w);
    };
    const done = () => {
      bar.removeEventListener("pointermove", move);
      bar.removeEventListener("pointerup", done);
      windowEvent(3, w.id, w.x, w.y);
    };
    bar.addEventListener("pointermove", move);
    bar.addEventListener("pointerup", done);
  }

  function create(r) {
    const frame = document.createElement("div");
    frame.className = "window hidden";
    const canvas = document.createElement("canvas");
    canvas.dataset.window = r.title;
    canvas.width = r.width * scale;
    canvas.height = r.height * scale;
    canvas.style.width = r.width + "px";
    canvas.style.height = r.height + "px";
    const w = {
      id: r.id, frame: frame, canvas: canvas, x: r.x, y: r.y, titled: r.titled,
      movable: r.movable, modal: r.modal, title: null,
      context: canvas.getContext("2d", { willReadFrequently: true })
    };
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
    place(w);
    desk.appendChild(frame);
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
      toFront(r.id);
      focus(r.id);
      break;
    case "hide":
      w.frame.classList.add("hidden");
      order = order.filter((id) => id !== r.id);
      if (focused === r.id)
        focused = 0;
      restack();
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
      w.x = r.x;
      w.y = r.y;
      place(w);
      break;
    case "destroy":
      w.frame.remove();
      windows.delete(r.id);
      order = order.filter((id) => id !== r.id);
      if (focused === r.id)
        focused = 0;
      break;
    }
  }

  // The published rectangle, copied out of the shared memory (an ImageData cannot view it),
  // each pixel a scale-by-scale block on dense screens.
  function draw(w, x, y, width, height, bytes) {
    if (scale === 1) {
      const image = new ImageData(width, height);
      image.data.set(bytes);
      w.context.putImageData(image, x, y);
    } else {
      const image = new ImageData(width * scale, height * scale);
      const from = new Uint32Array(bytes.slice().buffer);
      const to = new Uint32Array(image.data.buffer);
      for (let row = 0; row < height * scale; row++) {
        const source = Math.floor(row / scale) * width;
        for (let col = 0; col < width * scale; col++)
          to[row * width * scale + col] = from[source + Math.floor(col / scale)];
      }
      w.context.putImageData(image, x * scale, y * scale);
    }
    if (status.firstFrame === null)
      status.firstFrame = performance.now();
  }

  function frame() {
    if (!running)
      return;
    const requests = JSON.parse(UTF8ToString(Module._web_take_requests()));
    for (const r of requests) {
      apply(r);
      if (!running)
        return;
    }
    const layout = Module._web_take_frame() >> 2;
    const count = HEAP32[layout];
    const base = HEAP32[layout + 1];
    for (let i = 0; i < count; i++) {
      const at = layout + 2 + 6 * i;
      const w = windows.get(HEAP32[at]);
      const width = HEAP32[at + 3], height = HEAP32[at + 4], offset = base + HEAP32[at + 5];
      if (w !== undefined)
        draw(w, HEAP32[at + 1], HEAP32[at + 2], width, height,
             HEAPU8.subarray(offset, offset + width * height * 4));
    }
    requestAnimationFrame(frame);
  }

  // The program's display has gone; its exit status follows from the runtime.
  function end() {
    if (status.ended)
      return;
    running = false;
    status.ended = true;
    for (const w of windows.values())
      w.frame.remove();
    windows.clear();
    order = [];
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
  }

  if (!window.crossOriginIsolated) {
    showProblem("Varnok! needs a cross-origin isolated page: serve this folder with the " +
                "headers Cross-Origin-Opener-Policy: same-origin and " +
                "Cross-Origin-Embedder-Policy: require-corp (make serve-web does).");
    return;
  }

  window.Module = {
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
    onRuntimeInitialized: () => {
      running = true;
      listen();
      requestAnimationFrame(frame);
    },
    onExit: (code) => {
      status.exitStatus = code;
      end();
    },
    onAbort: (what) => {
      running = false;
      showProblem("Varnok! stopped: " + what);
    }
  };
  const program = document.createElement("script");
  program.src = "varnok.js";
  program.onerror = () => showProblem("varnok.js could not be loaded");
  document.body.appendChild(program);
})();
