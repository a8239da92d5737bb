// The device's programmable stages: separable programs in a pipeline, vertex inputs by semantic.
#include "D3d9Layer/D3d9Device.h"

#include "D3d9Layer/D3d9Resources.h"
#include "D3d9Layer/D3d9Shaders.h"

#include "ShaderTranslator/ShaderTranslator.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

namespace Trivet
{
	namespace D3d9
	{
		namespace
		{
			// The table is indexed by the usage byte in D3DDECLUSAGE order, so entries must keep
			// their places: usage 5 gives "TEXCOORD". A value of 14 or more gives null, and the
			// caller skips that element.
			char const * UsageName( BYTE p_usage )
			{
				static char const * const s_names[] = { "POSITION", "BLENDWEIGHT", "BLENDINDICES", "NORMAL", "PSIZE", "TEXCOORD", "TANGENT", "BINORMAL", "TESSFACTOR", "POSITIONT", "COLOR", "FOG", "DEPTH", "SAMPLE" };
				return p_usage < sizeof( s_names ) / sizeof( s_names[0] ) ? s_names[p_usage] : nullptr;
			}
		}

		void Device::_releaseShaders()
		{
			if ( m_pVertexShader )
			{
				m_pVertexShader->Release();
				m_pVertexShader = nullptr;
			}
			if ( m_pPixelShader )
			{
				m_pPixelShader->Release();
				m_pPixelShader = nullptr;
			}
			// The pipeline is deleted only with the context current, but its name is cleared
			// either way, so a second call does nothing.
			if ( m_uiPipeline )
			{
				CurrentScope l_scope( *m_pCore );
				if ( l_scope.IsOk() )
				{
					glDeleteProgramPipelines( 1, &m_uiPipeline );
				}
				m_uiPipeline = 0;
			}
		}

		bool Device::_applyShaders()
		{
			if ( !m_pVertexShader && !m_pPixelShader )
			{
				return false;
			}
			if ( !m_uiPipeline )
			{
				glGenProgramPipelines( 1, &m_uiPipeline );
			}
			// Prepare also uploads changed constants, so it has to run before every use. A stage
			// without a shader gets program 0.
			GLuint l_uiVertex = m_pVertexShader ? m_pVertexShader->GetStage().Prepare() : 0;
			GLuint l_uiPixel = m_pPixelShader ? m_pPixelShader->GetStage().Prepare() : 0;
			// A program set with glUseProgram takes precedence over a bound pipeline, so it has to
			// be cleared first.
			glUseProgram( 0 );
			glUseProgramStages( m_uiPipeline, GL_VERTEX_SHADER_BIT, l_uiVertex );
			glUseProgramStages( m_uiPipeline, GL_FRAGMENT_SHADER_BIT, l_uiPixel );
			glBindProgramPipeline( m_uiPipeline );
			return true;
		}

		// Needs a stream buffer and a declaration already set. With a buffer object bound, each
		// attribute pointer is a byte offset: stream offset 0, base vertex 10 and stride 32 start
		// at byte 320.
		bool Device::_applyShaderInputs( INT p_iBaseVertex )
		{
			VertexBuffer * l_pBuffer = m_stream.m_pBuffer;
			glBindBuffer( GL_ARRAY_BUFFER, l_pBuffer->GetStorage().GetName() );
			std::size_t l_base = std::size_t( m_stream.m_uiOffset ) + std::size_t( int64_t( p_iBaseVertex ) * m_stream.m_uiStride );
			m_uiShaderAttributes = 0;
			for ( auto const & l_element : m_pDeclaration->GetElements() )
			{
				char const * l_szUsage = UsageName( l_element.Usage );
				if ( !l_szUsage || l_element.Type > D3DDECLTYPE_D3DCOLOR )
				{
					continue;
				}
				int l_iLocation = Shader::ShaderTranslator::AttributeLocation( l_szUsage + std::to_string( l_element.UsageIndex ) );
				if ( l_iLocation < 0 || l_iLocation >= 16 )
				{
					continue;
				}
				GLvoid const * l_pointer = reinterpret_cast< GLvoid const * >( l_base + l_element.Offset );
				GLsizei l_stride = GLsizei( m_stream.m_uiStride );
				glEnableVertexAttribArray( GLuint( l_iLocation ) );
				if ( l_element.Type == D3DDECLTYPE_D3DCOLOR )
				{
					// D3DCOLOR is B, G, R, A in memory.
					glVertexAttribPointer( GLuint( l_iLocation ), GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, l_stride, l_pointer );
				}
				else
				{
					// FLOAT1 to FLOAT4 are types 0 to 3, so type 2 reads three floats.
					glVertexAttribPointer( GLuint( l_iLocation ), GLint( l_element.Type ) + 1, GL_FLOAT, GL_FALSE, l_stride, l_pointer );
				}
				m_uiShaderAttributes |= 1u << l_iLocation;
			}
			return true;
		}
	}
}
