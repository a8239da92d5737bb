#pragma once

#include "D3d9Backend/CgDx9MatrixFrameVariable.h"
#include "D3d9Backend/CgDx9OneFrameVariable.h"
#include "D3d9Backend/CgDx9PointFrameVariable.h"
#include "D3d9Backend/Dx9LightTable.h"

#include "Trivet3D/material/CgBuiltinVariables.h"
#include "Trivet3D/material/CgShaderProgram.h"

#include <map>
#include <memory>
#include <set>

namespace Trivet3D
{
	//! The Cg-on-Direct3D 9 variable class that uploads an engine Cg variable class.
	template< class V > struct CgDx9FrameVariableOf;
	template< typename T > struct CgDx9FrameVariableOf< CgOneFrameVariable< T > > { typedef CgDx9OneFrameVariable< T > type; };
	template< typename T, uint32_t N > struct CgDx9FrameVariableOf< CgPointFrameVariable< T, N > > { typedef CgDx9PointFrameVariable< T, N > type; };
	template< typename T, uint32_t R, uint32_t C > struct CgDx9FrameVariableOf< CgMatrixFrameVariable< T, R, C > > { typedef CgDx9MatrixFrameVariable< T, R, C > type; };

	//! A Cg program on Direct3D 9: one Cg context for its life, its stages compiled into it, the fourteen
	//! built-in light and material variables of its vertex stage, the light slots it lends, and its
	//! Direct3D 9 variables uploaded whenever it is bound.
	/*!
	A build that failed stays failed, with the compiler's message logged once, until a stage gets a new
	source. Begin makes the program the render system's current one, which it stays until another one
	begins or it is destroyed. The stages are unloaded before the Cg context is destroyed.
	*/
	class CgDx9ShaderProgram : public CgShaderProgram, protected CgBuiltinVariables
	{
	public:
		typedef std::shared_ptr< CgDx9FrameVariableBase > CgDx9FrameVariablePtr;
		typedef std::map< Trivet::String, CgDx9FrameVariablePtr > CgDx9FrameVariablePtrStrMap;
		static unsigned int const LightCount = 8;

	public:
		CgDx9ShaderProgram();
		CgDx9ShaderProgram( Trivet::String const & p_strVertexFile, Trivet::String const & p_strFragmentFile, Trivet::String const & p_strGeometryFile );
		CgDx9ShaderProgram( CgDx9ShaderProgram const & ) = delete;
		CgDx9ShaderProgram & operator=( CgDx9ShaderProgram const & ) = delete;
		~CgDx9ShaderProgram()override;

		void Initialise()override;
		//! Declares the built-in variables once, in the vertex stage.
		bool Link()override;
		void Begin()override;
		//! Applies every variable, in ascending byte order of their names.
		void ApplyAllVariables()override;
		void End()override;

		using CgShaderProgram::AddFrameVariable;
		//! Wraps a Cg variable of a float or double type in the Direct3D 9 variable of its type code; a null
		//! variable or a name already wrapped is ignored. Throws for another type code (5 among them) or
		//! element type, or a variable that is not the engine's Cg class of its code; nothing is added then.
		void AddFrameVariable( FrameVariablePtr const & p_pVariable, ObjectPtr const & p_pObject )override;

		//! Registers the variable with the engine, then wraps it unless its name is wrapped already.
		template< class V, class G = typename CgDx9FrameVariableOf< V >::type >
		void AddFrameVariable( std::shared_ptr< V > const & p_pVariable, ObjectPtr const & p_pObject )
		{
			CgShaderProgram::AddFrameVariable( FrameVariablePtr( p_pVariable ), p_pObject );

			if ( p_pVariable && !m_mapCgDx9FrameVariables.count( p_pVariable->GetName() ) )
			{
				m_mapCgDx9FrameVariables.insert( std::make_pair( p_pVariable->GetName(), std::make_shared< G >( p_pVariable, this ) ) );
			}
		}

		//! The variable of that name, or an empty pointer.
		CgDx9FrameVariablePtr GetCgGLFrameVariable( Trivet::String const & p_strName )const;
		CgDx9FrameVariablePtrStrMap const & GetCgDx9FrameVariables()const { return m_mapCgDx9FrameVariables; }

		int AssignLight();
		void FreeLight( int p_iIndex );
		void SetAmbientLight( float const * p_pColour );
		void SetLightAmbient( int p_iIndex, float const * p_pColour );
		void SetLightDiffuse( int p_iIndex, float const * p_pColour );
		void SetLightSpecular( int p_iIndex, float const * p_pColour );
		void SetLightPosition( int p_iIndex, float const * p_pPosition );
		//! 16 floats, in the engine's stored order.
		void SetLightOrientation( int p_iIndex, float const * p_pMatrix );
		void SetLightAttenuation( int p_iIndex, float const * p_pAttenuation );
		void SetLightExponent( int p_iIndex, float p_fExponent );
		void SetLightCutOff( int p_iIndex, float p_fCutOff );
		void SetMaterialAmbient( float const * p_pColour );
		void SetMaterialDiffuse( float const * p_pColour );
		void SetMaterialEmissive( float const * p_pColour );
		void SetMaterialSpecular( float const * p_pColour );
		void SetMaterialShininess( float p_fShininess );
		//! The table's lights and ambient light into the built-ins, when the table changed since the last time.
		void TakeLights( Dx9LightTable const & p_table );

	private:
		template< class V >
		std::shared_ptr< V > _declare( char const * p_szName, unsigned int p_uiCount );
		template< class V >
		void _write( std::shared_ptr< V > const & p_pVariable, int p_iIndex, float const * p_pValues, unsigned p_uiCount );
		template< class V >
		void _writeColour( std::shared_ptr< V > const & p_pVariable, float const * p_pColour );
		//! Unloads and destroys every stage's Cg program.
		void _unloadStages();

	private:
		std::set< int > m_setFreeLights;
		CgDx9FrameVariablePtrStrMap m_mapCgDx9FrameVariables;
		//! The light table's generation last taken.
		uint64_t m_uiLightGeneration;
	};
}
