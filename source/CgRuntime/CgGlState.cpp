/*
 * Records which program each stage is bound to and whether the stage is enabled, and derives the
 * current context's pipeline from that record after a change. Load links a program's GLSL, finds
 * its uniform locations and sends the values written earlier; from then on Upload sends a
 * parameter whenever it is written. Binding and enabling are recorded even when GL cannot be
 * called, and the next pipeline update that can run picks them up. The pipeline shows a stage only
 * when it is enabled and its bound program is loaded.
 */
#include "CgRuntime/CgGlState.h"

#include "CgRuntime/CgRegistry.h"

#include "Trivet3D/main/Logger.h"

#include <GL/glx.h>

#include <algorithm>
#include <vector>

namespace Trivet
{
	namespace Cg
	{
		namespace
		{
			// Both tables are indexed by StageIndex's result and must keep its order.
			GLenum const StageTypes[3] = { GL_VERTEX_SHADER, GL_FRAGMENT_SHADER, GL_GEOMETRY_SHADER };
			GLbitfield const StageBits[3] = { GL_VERTEX_SHADER_BIT, GL_FRAGMENT_SHADER_BIT, GL_GEOMETRY_SHADER_BIT };
		}

		CgGlState & CgGlState::Get()
		{
			static CgGlState s_state;
			return s_state;
		}

		int CgGlState::StageIndex( CGprofile p_eProfile )
		{
			switch ( int( p_eProfile ) )
			{
			case 7007:
				return 0;

			case 7008:
				return 1;

			case 7016:
				return 2;

			default:
				return -1;
			}
		}

		bool CgGlState::HasCurrentContext()
		{
			return glXGetCurrentContext() != nullptr;
		}

		bool CgGlState::Load( CGprogram p_program )
		{
			int l_iStage = StageIndex( p_program->m_eProfile );

			if ( l_iStage < 0 )
			{
				return false;
			}

			// The context is tested first, here and in the other methods, so the one-time lookup
			// in m_gl.Load is not spent while no context is current.
			if ( !HasCurrentContext() || !m_gl.Load() )
			{
				Trivet3D::Logger::LogError( std::string( "cgGLLoadProgram - no OpenGL context with separable programs is current" ), false );
				return false;
			}

			// Loading again replaces the earlier GL program. If the new one then fails to link,
			// the program stays unloaded.
			Unload( p_program );
			char const * l_szGlsl = p_program->m_shader.m_strGlsl.c_str();
			GLuint l_uiProgram = m_gl.CreateShaderProgramv( StageTypes[l_iStage], 1, &l_szGlsl );
			GLint l_iStatus = 0;

			if ( l_uiProgram )
			{
				m_gl.GetProgramiv( l_uiProgram, GL_LINK_STATUS, &l_iStatus );
			}

			// A zero status covers both a failed creation and a failed link; only the second has a
			// log to read and an object to delete.
			if ( !l_iStatus )
			{
				std::string l_strLog = "no program object";

				if ( l_uiProgram )
				{
					std::vector< char > l_log( 4096, 0 );
					m_gl.GetProgramInfoLog( l_uiProgram, GLsizei( l_log.size() ), nullptr, l_log.data() );
					l_strLog = l_log.data();
					m_gl.DeleteProgram( l_uiProgram );
				}

				p_program->m_pContext->m_strListing = l_strLog;
				Trivet3D::Logger::LogError( "cgGLLoadProgram - the OpenGL program does not link: " + l_strLog, false );
				return false;
			}

			// Stored before the loop because _upload takes the GL program from the record.
			p_program->m_uiGlProgram = l_uiProgram;
			p_program->m_bLoaded = true;

			for ( auto const & l_entry : p_program->m_mapParameters )
			{
				CGparameter l_parameter = l_entry.second;
				l_parameter->m_iLocation = m_gl.GetUniformLocation( l_uiProgram, l_parameter->m_info.m_strLocation.c_str() );

				// A sampler has no shadow values to send: its uniform is given the number of its
				// texture unit instead.
				if ( l_parameter->m_info.m_eType == Trivet::Shader::eBASE_TYPE::eSAMPLER )
				{
					if ( l_parameter->m_iLocation >= 0 )
					{
						m_gl.ProgramUniform1i( l_uiProgram, l_parameter->m_iLocation, l_parameter->m_info.m_iUnit );
					}
				}
				else if ( l_parameter->m_bSet )
				{
					// Only written parameters are sent; the others keep the value the new GL
					// program starts with.
					_upload( l_parameter );
				}
			}

			_updatePipeline();
			return true;
		}

		void CgGlState::Unload( CGprogram p_program )
		{
			if ( !p_program->m_bLoaded )
			{
				return;
			}

			if ( HasCurrentContext() && m_gl.Load() )
			{
				m_gl.DeleteProgram( p_program->m_uiGlProgram );
			}

			p_program->m_uiGlProgram = 0;
			p_program->m_bLoaded = false;

			for ( auto const & l_entry : p_program->m_mapParameters )
			{
				// A location belongs to one linked program; -1 makes _upload skip the parameter
				// until Load finds a new one.
				l_entry.second->m_iLocation = -1;
			}

			_updatePipeline();
		}

		void CgGlState::Forget( CGprogram p_program )
		{
			Unload( p_program );

			// The registry deletes the record after this call, so a pointer left in m_bound would
			// dangle.
			for ( CGprogram & l_bound : m_bound )
			{
				if ( l_bound == p_program )
				{
					l_bound = nullptr;
				}
			}

			_updatePipeline();
		}

		void CgGlState::Bind( CGprogram p_program )
		{
			int l_iStage = StageIndex( p_program->m_eProfile );

			if ( l_iStage < 0 )
			{
				return;
			}

			m_bound[l_iStage] = p_program;

			for ( auto const & l_entry : p_program->m_mapParameters )
			{
				// Values written while nothing could be sent, for example without a current
				// context, go up here. Upload leaves the flag set when it still cannot send them.
				if ( l_entry.second->m_bDirty )
				{
					Upload( l_entry.second );
				}
			}

			_updatePipeline();
		}

		void CgGlState::Enable( CGprofile p_eProfile, bool p_bEnable )
		{
			int l_iStage = StageIndex( p_eProfile );

			if ( l_iStage >= 0 )
			{
				m_bEnabled[l_iStage] = p_bEnable;
				_updatePipeline();
			}
		}

		void CgGlState::Upload( CGparameter p_parameter )
		{
			if ( p_parameter->m_pProgram->m_bLoaded && HasCurrentContext() && m_gl.Load() )
			{
				_upload( p_parameter );
			}
		}

		void CgGlState::_updatePipeline()
		{
			if ( !HasCurrentContext() || !m_gl.Load() )
			{
				return;
			}

			bool l_bAny = false;
			// A context seen for the first time gets the entry 0, meaning no pipeline yet. The
			// reference lets glGenProgramPipelines write the new name straight into the map.
			unsigned & l_uiPipeline = m_mapPipelines[glXGetCurrentContext()];

			for ( int i = 0; i < 3; ++i )
			{
				l_bAny |= m_bEnabled[i] && m_bound[i] && m_bound[i]->m_bLoaded;
			}

			// With no stage to show, the pipeline is unbound only in a context that was given one
			// here; another context's GL state is left untouched.
			if ( !l_bAny )
			{
				if ( l_uiPipeline )
				{
					m_gl.BindProgramPipeline( 0 );
				}

				return;
			}

			if ( !l_uiPipeline )
			{
				m_gl.GenProgramPipelines( 1, &l_uiPipeline );
			}

			for ( int i = 0; i < 3; ++i )
			{
				bool l_bShown = m_bEnabled[i] && m_bound[i] && m_bound[i]->m_bLoaded;
				// A stage that is not shown is set to 0, or the pipeline would keep its former
				// program.
				m_gl.UseProgramStages( l_uiPipeline, StageBits[i], l_bShown ? m_bound[i]->m_uiGlProgram : 0 );
			}

			// A program made current with glUseProgram would hide the pipeline.
			m_gl.UseProgram( 0 );
			m_gl.BindProgramPipeline( l_uiPipeline );
		}

		void CgGlState::_upload( CGparameter p_parameter )
		{
			// Cleared even when the uniform has no location: there is nothing to send, and Bind
			// would otherwise try again each time.
			p_parameter->m_bDirty = false;

			if ( p_parameter->m_iLocation < 0 )
			{
				return;
			}

			using Trivet::Shader::eBASE_TYPE;
			auto const & l_info = p_parameter->m_info;
			GLuint l_uiProgram = p_parameter->m_pProgram->m_uiGlProgram;
			GLint l_iLocation = p_parameter->m_iLocation;
			GLsizei l_iCount = GLsizei( std::max( 1u, l_info.m_uiArraySize ) );
			std::vector< double > const & l_values = p_parameter->m_arrayValues;
			unsigned l_uiRows = l_info.m_uiRows;
			unsigned l_uiColumns = l_info.m_uiColumns;

			if ( l_uiColumns < 1 || l_uiColumns > 4 || l_uiRows < 1 || l_uiRows > 4 )
			{
				return;
			}

			switch ( l_info.m_eType )
			{
			case eBASE_TYPE::eFLOAT:
			{
				// The shadow copy is kept in doubles, so float uniforms need a converted copy.
				std::vector< float > l_floats( l_values.begin(), l_values.end() );

				// A matrix of 3 rows and 4 columns uses entry [1][2], glProgramUniformMatrix3x4fv;
				// one row of 4 uses vector entry [3], glProgramUniform4fv.
				if ( l_uiRows > 1 )
				{
					// Rows in order are the GLSL matrix's columns: no transposition.
					m_gl.ProgramUniformMatrixfv[l_uiRows - 2][l_uiColumns - 2]( l_uiProgram, l_iLocation, l_iCount, GL_FALSE, l_floats.data() );
				}
				else
				{
					m_gl.ProgramUniformfv[l_uiColumns - 1]( l_uiProgram, l_iLocation, l_iCount, l_floats.data() );
				}
				break;
			}

			case eBASE_TYPE::eDOUBLE:
				if ( l_uiRows > 1 )
				{
					m_gl.ProgramUniformMatrixdv[l_uiRows - 2][l_uiColumns - 2]( l_uiProgram, l_iLocation, l_iCount, GL_FALSE, l_values.data() );
				}
				else
				{
					m_gl.ProgramUniformdv[l_uiColumns - 1]( l_uiProgram, l_iLocation, l_iCount, l_values.data() );
				}
				break;

			case eBASE_TYPE::eINT:
				// GL has no integer matrix uniforms, so several rows send nothing.
				if ( l_uiRows == 1 )
				{
					std::vector< GLint > l_ints;

					for ( double l_dValue : l_values )
					{
						// Converting a double outside the integer's range is undefined, hence the
						// clamp: 3000000000.0 becomes 2147483647. Fractions are cut toward zero,
						// 2.7 to 2.
						l_ints.push_back( GLint( std::clamp( l_dValue, -2147483648.0, 2147483647.0 ) ) );
					}

					m_gl.ProgramUniformiv[l_uiColumns - 1]( l_uiProgram, l_iLocation, l_iCount, l_ints.data() );
				}
				break;

			case eBASE_TYPE::eUINT:
				if ( l_uiRows == 1 )
				{
					std::vector< GLuint > l_uints;

					for ( double l_dValue : l_values )
					{
						// Negative values end at 0, so -1.0 does not wrap to the largest unsigned
						// value.
						l_uints.push_back( GLuint( std::clamp( l_dValue, 0.0, 4294967295.0 ) ) );
					}

					m_gl.ProgramUniformuiv[l_uiColumns - 1]( l_uiProgram, l_iLocation, l_iCount, l_uints.data() );
				}
				break;

			default:
				break;
			}
		}
	}
}
