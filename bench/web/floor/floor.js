"use strict";

(function () {
  const shared = new SharedArrayBuffer(8 + 4 * 300 * 4);
  const ticks = new Int32Array(shared, 0, 2);
  const worker = new Worker("worker.js");
  worker.postMessage(shared);
  window.floor = { frames: 0, ticks: () => Atomics.load(ticks, 1) };
  // Without a canvas the page is the worker's waking alone.
  const canvas = document.getElementById("arena");
  if (!canvas)
    return;
  if (canvas.dataset.drawn !== "in a worker") {
    drawStrips(canvas.getContext("2d", { willReadFrequently: true }), new Uint8Array(shared, 8),
               () => window.floor.frames++);
    return;
  }
  const frames = new Int32Array(new SharedArrayBuffer(4));
  const offscreen = canvas.transferControlToOffscreen();
  new Worker("drawer.js").postMessage({ canvas: offscreen, shared: shared, frames: frames.buffer },
                                      [offscreen]);
  Object.defineProperty(window.floor, "frames", { get: () => Atomics.load(frames, 0) });
})();
