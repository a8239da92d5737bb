/*
 * Maps a C++ element type to its OpenGL constant at compile time and passes it, with the name and
 * component count, to GlAttribsBase. GlVertexAttribs< float, 3 > thus describes 3 components of
 * GL_FLOAT. A type without a specialisation yields 0 instead of failing to compile, so a new
 * element type needs its own line here.
 */
#pragma once

#include "GlCommon/GlAttribsBase.h"

#include <GL/glew.h>

namespace Trivet3D
{
	//! The OpenGL element type of an attribute of T; bool goes up as unsigned bytes.
	template< typename T > struct GlAttribType { static constexpr uint32_t Value = 0; };
	// OpenGL has no boolean vertex type; sending bool as bytes relies on sizeof( bool ) being 1.
	template<> struct GlAttribType< bool > { static constexpr uint32_t Value = GL_UNSIGNED_BYTE; };
	template<> struct GlAttribType< char > { static constexpr uint32_t Value = GL_BYTE; };
	template<> struct GlAttribType< unsigned char > { static constexpr uint32_t Value = GL_UNSIGNED_BYTE; };
	template<> struct GlAttribType< short > { static constexpr uint32_t Value = GL_SHORT; };
	template<> struct GlAttribType< unsigned short > { static constexpr uint32_t Value = GL_UNSIGNED_SHORT; };
	template<> struct GlAttribType< int > { static constexpr uint32_t Value = GL_INT; };
	template<> struct GlAttribType< unsigned int > { static constexpr uint32_t Value = GL_UNSIGNED_INT; };
	template<> struct GlAttribType< float > { static constexpr uint32_t Value = GL_FLOAT; };
	template<> struct GlAttribType< double > { static constexpr uint32_t Value = GL_DOUBLE; };

	//! A named vertex attribute of N components of T.
	template< typename T, uint32_t N >
	class GlVertexAttribs : public GlAttribsBase
	{
	public:
		explicit GlVertexAttribs( Trivet::String const & p_strName )
			: GlAttribsBase( p_strName, GlAttribType< T >::Value, int( N ) )
		{
		}
	};
}
