/*
 * Turns a vertex declaration into fixed-function client array state. Enable points one array per
 * recognised usage at the base address plus the element's offset, and Disable switches the arrays
 * off after the draw. The flags given to Disable have to match the options given to Enable, or an
 * array stays enabled for the next draw.
 */
#include "GlCommon/GlClientArrays.h"

#include <GL/glew.h>

#include <cstdint>

namespace Trivet3D
{
	namespace GlClientArrays
	{
		void Enable( BufferDeclaration const & p_declaration, unsigned char const * p_pBase, Options const & p_options )
		{
			GLsizei l_iStride = GLsizei( p_declaration.GetStride() );

			for ( BufferElementDeclaration const & l_element : p_declaration )
			{
				bool l_bColour = l_element.m_eDataType == eTypeColour;
				// The other types are taken as floats numbered by component count less one, so
				// value 2 gives 3 components.
				GLint l_iComponents = l_bColour ? 4 : GLint( l_element.m_eDataType ) + 1;
				GLenum l_eType = l_bColour ? GL_UNSIGNED_BYTE : GL_FLOAT;
				// Integer arithmetic: the base of a bound buffer is null.
				void const * l_pAddress = reinterpret_cast< void const * >( reinterpret_cast< uintptr_t >( p_pBase ) + l_element.m_uiOffset );

				switch ( l_element.m_eUsage )
				{
				case eUsagePosition:
					glEnableClientState( GL_VERTEX_ARRAY );
					glVertexPointer( l_iComponents, l_eType, l_iStride, l_pAddress );
					break;

				case eUsageNormal:
					glEnableClientState( GL_NORMAL_ARRAY );
					// No component count is passed, because OpenGL takes normals as three
					// components.
					glNormalPointer( l_eType, l_iStride, l_pAddress );
					break;

				case eUsageTangent:
					if ( p_options.m_bTangent )
					{
						glEnableClientState( GL_TANGENT_ARRAY_EXT );
						glTangentPointerEXT( l_eType, l_iStride, const_cast< void * >( l_pAddress ) );
					}
					break;

				case eUsageDiffuse:
					// OpenGL accepts GL_BGRA in place of a count only with unsigned bytes, hence
					// the test on the element's type below.
					glEnableClientState( GL_COLOR_ARRAY );
					// Packed ARGB colours are the bytes B, G, R, A.
					glColorPointer( l_bColour && p_options.m_bBgraColour ? GL_BGRA : l_iComponents, l_eType, l_iStride, l_pAddress );
					break;

				case eUsageTexCoords0:
				case eUsageTexCoords1:
				case eUsageTexCoords2:
				case eUsageTexCoords3:
					if ( p_options.m_bTextureUnits )
					{
						// The usages must stay consecutive for this sum: eUsageTexCoords2 gives
						// GL_TEXTURE0 + 2.
						GLenum l_eUnit = GLenum( GL_TEXTURE0 + ( l_element.m_eUsage - eUsageTexCoords0 ) );
						glActiveTexture( l_eUnit );
						glClientActiveTexture( l_eUnit );
					}
					else if ( p_options.m_bUnitZeroOnly && l_element.m_eUsage != eUsageTexCoords0 )
					{
						// With a single coordinate array, a later set would replace the pointer of
						// set 0.
						break;
					}

					glEnableClientState( GL_TEXTURE_COORD_ARRAY );
					glTexCoordPointer( l_iComponents, l_eType, l_iStride, l_pAddress );
					break;

				default:
					break;
				}
			}
		}

		void Disable( bool p_bTangent, bool p_bTextureUnits )
		{
			glDisableClientState( GL_VERTEX_ARRAY );
			glDisableClientState( GL_NORMAL_ARRAY );

			if ( p_bTangent )
			{
				glDisableClientState( GL_TANGENT_ARRAY_EXT );
			}

			glDisableClientState( GL_COLOR_ARRAY );

			if ( p_bTextureUnits )
			{
				// The enable state belongs to the client unit, so each unit is selected before its
				// array is switched off.
				for ( GLenum l_eUnit = GL_TEXTURE0; l_eUnit < GL_TEXTURE0 + 4; ++l_eUnit )
				{
					glActiveTexture( l_eUnit );
					glClientActiveTexture( l_eUnit );
					glDisableClientState( GL_TEXTURE_COORD_ARRAY );
				}
			}
			else
			{
				glDisableClientState( GL_TEXTURE_COORD_ARRAY );
			}
		}
	}
}
