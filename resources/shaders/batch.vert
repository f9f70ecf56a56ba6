#version 300 es
// Every batch: positions through the batch's view-projection, uv and straight colour on.
uniform mat4 uViewProjection;
in vec3 aPosition;
in vec2 aUv;
in vec4 aColor;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
