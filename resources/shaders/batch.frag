#version 300 es
// Straight vertex colour times straight texel, premultiplied here, once: the blend is
// ONE, ONE_MINUS_SRC_ALPHA everywhere. A soft clip fades alpha to nothing over
// uClipSoftness pixels inside the clip rect's edges (xMin, yMin, xMax, yMax).
precision mediump float;
uniform sampler2D uTexture;
uniform highp vec4 uClipRect;
uniform highp vec2 uClipSoftness;
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    vec4 c = vColor * texture(uTexture, vUv);
    if (uClipSoftness.x > 0.0 || uClipSoftness.y > 0.0) {
        highp vec2 p = gl_FragCoord.xy;
        highp vec2 inside = min(p - uClipRect.xy, uClipRect.zw - p);
        highp vec2 fade = vec2(1.0);
        if (uClipSoftness.x > 0.0) {
            fade.x = clamp(inside.x / uClipSoftness.x, 0.0, 1.0);
        }
        if (uClipSoftness.y > 0.0) {
            fade.y = clamp(inside.y / uClipSoftness.y, 0.0, 1.0);
        }
        c.a *= fade.x * fade.y;
    }
    fragColor = vec4(c.rgb * c.a, c.a);
}
