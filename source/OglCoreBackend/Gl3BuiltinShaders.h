#pragma once

namespace Trivet3D
{
	//! The GLSL sources of the back-end's own programs.
	namespace Gl3BuiltinShaders
	{
		//! The default program: fixed-function lighting (eight lights and the ambient light, in eye space),
		//! the material's colours and shininess, and texture unit 0 modulated when "in_Textured" is set.
		extern char const * const DefaultVertex;
		extern char const * const DefaultFragment;
		//! The overlay program: 2D positions in the overlays' projection, the vertex colour (texts) or the
		//! material's ambient colour (panels), modulated by texture unit 0 when "in_Textured" is set.
		extern char const * const OverlayVertex;
		extern char const * const OverlayFragment;
	}
}
