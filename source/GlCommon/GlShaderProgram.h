#pragma once

#include "GlCommon/GlMatrixFrameVariable.h"
#include "GlCommon/GlOneFrameVariable.h"
#include "GlCommon/GlPointFrameVariable.h"

#include "Trivet3D/material/GlslShaderProgram.h"

#include <map>
#include <memory>

namespace Trivet3D
{
	class GlFrameVariableBase;

	//! The GL variable class that uploads an engine variable class.
	template< class V > struct GlFrameVariableOf;
	template< typename T > struct GlFrameVariableOf< OneFrameVariable< T > > { typedef GlOneFrameVariable< T > type; };
	template< typename T, uint32_t N > struct GlFrameVariableOf< PointFrameVariable< T, N > > { typedef GlPointFrameVariable< T, N > type; };
	template< typename T, uint32_t R, uint32_t C > struct GlFrameVariableOf< MatrixFrameVariable< T, R, C > > { typedef GlMatrixFrameVariable< T, R, C > type; };

	//! The OpenGL program behind an engine GLSL program; both OpenGL back-ends derive their programs from it.
	/*!
	It links the stage objects into one OpenGL program, keeps the linker log and uploads its GL frame
	variables, one per name, every time it is bound. A program whose build failed creates no new OpenGL
	object and logs nothing more until a stage gets a new source. Variables may be added from any thread:
	the map is guarded by Root::sm_mutex, the lock the render thread holds for a whole frame.
	A program that is destroyed while it is the render system's current program stops being current.
	*/
	class GlShaderProgram : public GlslShaderProgram
	{
	public:
		typedef std::shared_ptr< GlFrameVariableBase > GlFrameVariablePtr;
		typedef std::map< Trivet::String, GlFrameVariablePtr > GlFrameVariablePtrStrMap;

	public:
		//! No stage at all.
		GlShaderProgram();
		GlShaderProgram( Trivet::String const & p_strVertexFile, Trivet::String const & p_strFragmentFile, Trivet::String const & p_strGeometryFile );
		//! Copies would share the OpenGL program and delete it twice.
		GlShaderProgram( GlShaderProgram const & ) = delete;
		GlShaderProgram & operator=( GlShaderProgram const & ) = delete;
		~GlShaderProgram()override;

		//! Replaces the OpenGL program of an earlier attempt by a new one and builds it, unless the
		//! program is linked or in error.
		void Initialise()override;
		//! Attaches the present stages and links; a log containing "ERROR" fails the link.
		bool Link()override;
		void Begin()override;
		//! Applies every GL variable, in ascending byte order of their names.
		void ApplyAllVariables()override;
		void End()override;

		using GlslShaderProgram::AddFrameVariable;
		//! Wraps the variable in the GL variable of its type code and element type; other pairs (code 5,
		//! double, integer matrices) and a name already wrapped are dropped.
		void AddFrameVariable( FrameVariablePtr const & p_pVariable, ObjectPtr const & p_pObject )override;

		//! Registers the variable with the engine, then wraps it unless its name is wrapped already.
		template< class V, class G = typename GlFrameVariableOf< V >::type >
		void AddFrameVariable( std::shared_ptr< V > const & p_pVariable, ObjectPtr const & p_pObject )
		{
			GlslShaderProgram::AddFrameVariable( FrameVariablePtr( p_pVariable ), p_pObject );

			if ( p_pVariable )
			{
				_addGlFrameVariable( p_pVariable->GetName(), std::make_shared< G >( p_pVariable, &m_uiProgramName ) );
			}
		}

		//! "[e00]" without shaders, "[e02]" without a program, else the driver's log (a log of length 0 or 1
		//! leaves the text as it was).
		virtual void RetrieveLinkerLog( Trivet::String & p_strLog );

		//! The GL variable of that name, or an empty pointer.
		GlFrameVariablePtr GetGlFrameVariable( Trivet::String const & p_strName );
		//! The OpenGL program name, 0 for none.
		uint32_t GetProgramObject()const { return m_uiProgramName; }
		Trivet::String const & GetLinkerLog()const { return m_strLinkerLog; }

	private:
		void _addGlFrameVariable( Trivet::String const & p_strName, GlFrameVariablePtr const & p_pVariable );
		void _deleteGlProgram();

	protected:
		uint32_t m_uiProgramName;
		Trivet::String m_strLinkerLog;
		GlFrameVariablePtrStrMap m_mapGlFrameVariables;
	};
}
