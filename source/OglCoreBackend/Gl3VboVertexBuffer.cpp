/*
 * Describes a vertex buffer's layout to OpenGL as named shader attributes. The constructor turns
 * each declared element into an attribute object with its offset and the common stride, and
 * Activate and Deactivate switch that list on and off around a draw. Elements with an unhandled
 * usage or type get no attribute.
 */
#include <GL/glew.h>

#include "OglCoreBackend/Gl3VboVertexBuffer.h"

#include "GlCommon/GlVertexAttribs.h"

namespace Trivet3D
{
	namespace
	{
		//! A packed ARGB colour read as GL_BGRA unsigned bytes, normalised to 0 to 1.
		class PackedColourAttribs : public GlAttribsBase
		{
		public:
			explicit PackedColourAttribs( Trivet::String const & p_strName )
				: GlAttribsBase( p_strName, GL_UNSIGNED_BYTE, GL_BGRA )
			{
			}

			// Ignores its argument: GL accepts GL_BGRA as a component count only for normalised
			// attributes. On a little-endian machine 0xFF804020 lies in memory as 20 40 80 FF,
			// which is read as blue, green, red, alpha, so red becomes 128 / 255, about 0.5.
			void Activate( bool )override
			{
				GlAttribsBase::Activate( true );
			}
		};

		// Returns null for a type that is not one to four floats; the constructor then skips the
		// element.
		std::shared_ptr< GlAttribsBase > MakeFloats( Trivet::String const & p_strName, eELEMENT_TYPE p_eType )
		{
			std::shared_ptr< GlAttribsBase > l_pReturn;

			switch ( p_eType )
			{
			case eType1Float:
				l_pReturn = std::make_shared< GlVertexAttribs< float, 1 > >( p_strName );
				break;

			case eType2Floats:
				l_pReturn = std::make_shared< GlVertexAttribs< float, 2 > >( p_strName );
				break;

			case eType3Floats:
				l_pReturn = std::make_shared< GlVertexAttribs< float, 3 > >( p_strName );
				break;

			case eType4Floats:
				l_pReturn = std::make_shared< GlVertexAttribs< float, 4 > >( p_strName );
				break;

			default:
				break;
			}

			return l_pReturn;
		}
	}

	Gl3VboVertexBuffer::Gl3VboVertexBuffer( BufferElementDeclaration const * p_pElements, uint32_t p_uiCount )
		: GlVboVertexBuffer( p_pElements, p_uiCount )
	{
		// Components come from each element's type (text vertices have two-float positions), and the
		// packed colour has an attribute of its own.
		m_arrayAttribs.clear();

		for ( BufferElementDeclaration const & l_element : m_declaration )
		{
			std::shared_ptr< GlAttribsBase > l_pAttrib;

			switch ( l_element.m_eUsage )
			{
			case eUsagePosition:
				l_pAttrib = MakeFloats( "vertex", l_element.m_eDataType );
				break;

			case eUsageNormal:
				l_pAttrib = MakeFloats( "normal", l_element.m_eDataType );
				break;

			case eUsageTangent:
				l_pAttrib = MakeFloats( "tangent", l_element.m_eDataType );
				break;

			case eUsageDiffuse:
				l_pAttrib = l_element.m_eDataType == eTypeColour ? std::make_shared< PackedColourAttribs >( "colour" ) : MakeFloats( "colour", l_element.m_eDataType );
				break;

			case eUsageTexCoords0:
			case eUsageTexCoords1:
			case eUsageTexCoords2:
			case eUsageTexCoords3:
				l_pAttrib = MakeFloats( "texture", l_element.m_eDataType );
				break;

			default:
				break;
			}

			if ( l_pAttrib )
			{
				l_pAttrib->SetOffset( l_element.m_uiOffset );
				// The stride is that of the whole vertex, not of the element: with a three-float
				// position and a packed colour it is 16 for both, at offsets 0 and 12.
				l_pAttrib->SetStride( int( m_declaration.GetStride() ) );
				m_arrayAttribs.push_back( l_pAttrib );
			}
		}
	}

	Gl3VboVertexBuffer::~Gl3VboVertexBuffer()
	{
	}

	void Gl3VboVertexBuffer::Activate()
	{
		if ( m_bAssigned )
		{
			// The buffer is bound first because GL ties an attribute pointer to the buffer bound
			// when the pointer is set.
			m_storage.Bind();
			_activateAttribs();
		}
	}

	void Gl3VboVertexBuffer::Deactivate()
	{
		if ( m_bAssigned )
		{
			_deactivateAttribs();
		}
	}
}
