/*
 * Turns a translated shader into a separable OpenGL program and keeps its uniforms in step with
 * the constants set by the application. Nothing is built until Prepare is first called; it links
 * the program once, then uploads constants whenever the CompiledShader's version differs from the
 * last one uploaded. The uniform locations found while building are stored in the order of the
 * constants, and the upload relies on that order. Vertex and pixel shaders are thin owners of one
 * such stage.
 */
#include "D3d9Layer/D3d9Shaders.h"

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>

namespace Trivet
{
	namespace D3d9
	{
		// Makes no OpenGL call, so a stage can be constructed without a current context.
		ShaderStage::ShaderStage( std::shared_ptr< DeviceCore > p_pCore, std::shared_ptr< CompiledShader > p_pCompiled )
			: m_pCore( std::move( p_pCore ) )
			, m_pCompiled( std::move( p_pCompiled ) )
			, m_uiProgram( 0 )
			, m_bFailed( false )
			, m_uploaded( 0 )
		{
		}

		ShaderStage::~ShaderStage()
		{
			if ( m_uiProgram )
			{
				CurrentScope l_scope( *m_pCore );
				if ( l_scope.IsOk() )
				{
					glDeleteProgram( m_uiProgram );
				}
			}
		}

		// Returns the program ready for use, or 0 if it cannot be built. Needs a current context,
		// since it makes none current itself. A failed build is remembered, so a bad shader is
		// compiled and logged once and not at each draw.
		unsigned ShaderStage::Prepare()
		{
			if ( !m_uiProgram && ( m_bFailed || !_build() ) )
			{
				return 0;
			}
			if ( m_uploaded != m_pCompiled->GetVersion() )
			{
				_upload();
			}
			return m_uiProgram;
		}

		bool ShaderStage::_build()
		{
			Shader::TranslatedShader const & l_shader = m_pCompiled->GetShader();
			GLenum l_type = m_pCompiled->GetStage() == Shader::eSTAGE::eVERTEX ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER;
			char const * l_pSource = l_shader.m_strGlsl.c_str();
			// Compiles and links in one call and marks the program separable, which
			// glUseProgramStages requires. A compile error also shows up as a failed link.
			GLuint l_uiProgram = glCreateShaderProgramv( l_type, 1, &l_pSource );
			GLint l_iLinked = GL_FALSE;
			if ( l_uiProgram )
			{
				glGetProgramiv( l_uiProgram, GL_LINK_STATUS, &l_iLinked );
			}
			if ( l_iLinked != GL_TRUE )
			{
				std::string l_strLog;
				if ( l_uiProgram )
				{
					GLint l_iLength = 0;
					glGetProgramiv( l_uiProgram, GL_INFO_LOG_LENGTH, &l_iLength );
					// At least one byte is kept so there is always room for the terminator; the
					// second resize then cuts the string at it.
					l_strLog.resize( std::size_t( std::max( l_iLength, 1 ) ) );
					glGetProgramInfoLog( l_uiProgram, GLsizei( l_strLog.size() ), nullptr, l_strLog.data() );
					l_strLog.resize( std::strlen( l_strLog.c_str() ) );
					glDeleteProgram( l_uiProgram );
				}
				LogError( "Shader: the translated stage does not link: " + l_strLog );
				m_bFailed = true;
				return false;
			}
			m_uiProgram = l_uiProgram;
			m_locations.clear();
			for ( ShaderConstant const & l_constant : m_pCompiled->GetConstants() )
			{
				Shader::UniformInfo const & l_info = l_shader.m_arrayUniforms[l_constant.m_uiUniform];
				GLint l_iLocation = glGetUniformLocation( m_uiProgram, l_info.m_strLocation.c_str() );
				// A location of -1 is stored too; leaving it out would shift the later entries
				// away from their constants.
				m_locations.push_back( l_iLocation );
				if ( l_info.m_eType == Shader::eBASE_TYPE::eSAMPLER && l_iLocation >= 0 )
				{
					// Samplers take their registers' texture stages.
					std::vector< GLint > l_units( l_constant.m_uiElements );
					// A sampler array of 2 elements at register 3 reads texture units 3 and 4.
					// Registers do not change, so setting this once after linking is enough.
					for ( UINT l_ui = 0; l_ui < l_constant.m_uiElements; ++l_ui )
					{
						l_units[l_ui] = GLint( l_constant.m_uiRegister + l_ui );
					}
					glProgramUniform1iv( m_uiProgram, l_iLocation, GLsizei( l_units.size() ), l_units.data() );
				}
			}
			return true;
		}

		void ShaderStage::_upload()
		{
			// The version is read before the block: if the constants change in between, the older
			// number is recorded and the next Prepare uploads again.
			uint64_t l_version = m_pCompiled->GetVersion();
			std::vector< uint32_t > l_block = m_pCompiled->GetBlock();
			Shader::TranslatedShader const & l_shader = m_pCompiled->GetShader();
			auto const & l_constants = m_pCompiled->GetConstants();
			for ( std::size_t l_i = 0; l_i < l_constants.size(); ++l_i )
			{
				ShaderConstant const & l_constant = l_constants[l_i];
				Shader::UniformInfo const & l_info = l_shader.m_arrayUniforms[l_constant.m_uiUniform];
				GLint l_iLocation = m_locations[l_i];
				// Location -1 means the linker dropped an unused uniform. Samplers were set by the
				// build, and the size limits keep the table indices below in range.
				if ( l_iLocation < 0 || l_info.m_eType == Shader::eBASE_TYPE::eSAMPLER || l_info.m_uiColumns == 0 || l_info.m_uiRows > 4 || l_info.m_uiColumns > 4 )
				{
					continue;
				}
				GLsizei l_count = GLsizei( l_constant.m_uiElements );
				// The offset counts 32-bit words, not bytes, because the block is a vector of
				// uint32_t.
				void const * l_pData = l_block.data() + l_constant.m_uiOffset;
				GLuint l_program = m_uiProgram;
				if ( l_info.m_uiRows > 1 )
				{
					// The rows in order are the columns of the GLSL matrix (rows columns of columns components).
					GLfloat const * l_pFloats = static_cast< GLfloat const * >( l_pData );
					// OpenGL names these functions columns first, so the table is indexed by rows
					// - 2, then columns - 2. With 4 rows of 3 columns, entry [2][1] is
					// glProgramUniformMatrix4x3fv, which takes 4 columns of 3 components. The data
					// therefore goes in unchanged, without a transpose.
					static decltype( &glProgramUniformMatrix4fv ) const s_matrix[3][3] =
					{
						{ glProgramUniformMatrix2fv, glProgramUniformMatrix2x3fv, glProgramUniformMatrix2x4fv },
						{ glProgramUniformMatrix3x2fv, glProgramUniformMatrix3fv, glProgramUniformMatrix3x4fv },
						{ glProgramUniformMatrix4x2fv, glProgramUniformMatrix4x3fv, glProgramUniformMatrix4fv },
					};
					if ( l_info.m_eType == Shader::eBASE_TYPE::eFLOAT && l_info.m_uiColumns > 1 )
					{
						s_matrix[l_info.m_uiRows - 2][l_info.m_uiColumns - 2]( l_program, l_iLocation, l_count, GL_FALSE, l_pFloats );
					}
					continue;
				}
				// Single-row values pick their function by width: 3 columns use entry 2, the
				// three-component call. The glProgramUniform functions name the program directly,
				// so it need not be in use.
				switch ( l_info.m_eType )
				{
				case Shader::eBASE_TYPE::eINT:
				{
					static decltype( &glProgramUniform1iv ) const s_int[4] = { glProgramUniform1iv, glProgramUniform2iv, glProgramUniform3iv, glProgramUniform4iv };
					s_int[l_info.m_uiColumns - 1]( l_program, l_iLocation, l_count, static_cast< GLint const * >( l_pData ) );
					break;
				}
				case Shader::eBASE_TYPE::eUINT:
				{
					static decltype( &glProgramUniform1uiv ) const s_uint[4] = { glProgramUniform1uiv, glProgramUniform2uiv, glProgramUniform3uiv, glProgramUniform4uiv };
					s_uint[l_info.m_uiColumns - 1]( l_program, l_iLocation, l_count, static_cast< GLuint const * >( l_pData ) );
					break;
				}
				case Shader::eBASE_TYPE::eFLOAT:
				{
					static decltype( &glProgramUniform1fv ) const s_float[4] = { glProgramUniform1fv, glProgramUniform2fv, glProgramUniform3fv, glProgramUniform4fv };
					s_float[l_info.m_uiColumns - 1]( l_program, l_iLocation, l_count, static_cast< GLfloat const * >( l_pData ) );
					break;
				}
				default:
					// Doubles are not Direct3D 9 constants.
					break;
				}
			}
			// Recorded last, and as the number read at the start, so it matches the block that was
			// sent.
			m_uploaded = l_version;
		}

		// The OpenGL stage is chosen from the CompiledShader, not from this class, so the caller
		// must pass one compiled for the vertex stage.
		VertexShader::VertexShader( std::shared_ptr< DeviceCore > p_pCore, std::shared_ptr< CompiledShader > p_pCompiled )
			: m_stage( std::move( p_pCore ), std::move( p_pCompiled ) )
		{
		}

		PixelShader::PixelShader( std::shared_ptr< DeviceCore > p_pCore, std::shared_ptr< CompiledShader > p_pCompiled )
			: m_stage( std::move( p_pCore ), std::move( p_pCompiled ) )
		{
		}
	}
}
