#version 130
// Moves each vertex by an offset and passes a colour on.
uniform mat4 ProjectionModelViewMatrix;
uniform vec3 in_Offset;
in vec4 vertex;
out vec4 ex_Colour;

void main()
{
	ex_Colour = vec4( 0.5, 0.5, 1.0, 1.0 );
	gl_Position = ProjectionModelViewMatrix * ( vertex + vec4( in_Offset, 0.0 ) );
}
