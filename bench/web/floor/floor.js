"use strict";

(function () {
  const shared = new SharedArrayBuffer(8 + 4 * 300 * 4);
  const ticks = new Int32Array(shared, 0, 2);
  const pixels = new Uint8Array(shared, 8);
  const worker = new Worker("worker.js");
  worker.postMessage(shared);
  window.floor = { frames: 0, ticks: () => Atomics.load(ticks, 1) };
  // Without a canvas the page is the worker's waking alone.
  const canvas = document.getElementById("arena");
  if (!canvas)
    return;
  const context = canvas.getContext("2d", { willReadFrequently: true });
  context.fillStyle = "#ffffff";
  context.fillRect(0, 0, 601, 441);
  const colours = [[0, 0, 255], [255, 0, 255], [255, 127, 0], [0, 255, 0]];
  let step = 0;

  // Four strips of 5 by 15 pixels, one per trail, each a step further at every frame.
  function frame() {
    step++;
    colours.forEach((colour, trail) => {
      const strip = pixels.subarray(trail * 300, (trail + 1) * 300);
      for (let i = 0; i < 300; i += 4)
        strip.set([colour[0], colour[1] ^ (step & 1), colour[2], 255], i);
      const image = new ImageData(5, 15);
      image.data.set(strip.slice());
      context.putImageData(image, (step * 5 + trail * 150) % 596, 20 + trail * 100);
    });
    window.floor.frames++;
    requestAnimationFrame(frame);
  }
  requestAnimationFrame(frame);
})();
