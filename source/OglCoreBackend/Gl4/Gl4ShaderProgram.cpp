/*
 * Feeds eight lights and one material to a shader through two uniform buffers. Link builds the
 * blocks and looks up their members; the setters then write into the blocks' bytes in main memory,
 * and ApplyAllVariables sends changed bytes to GL and binds the buffers. Values set before a link
 * are dropped, since the members do not exist yet. Light slots are handed out by AssignLight and
 * returned through FreeLight, apart from the blocks, so a new link leaves them as they are.
 */
#include "OglCoreBackend/Gl4/Gl4ShaderProgram.h"

#include "Trivet3D/main/Logger.h"

using Trivet::Math::Point;
using Trivet::Math::SquareMatrix;

namespace Trivet3D
{
	namespace
	{
		// Turns away the -1 that AssignLight returns when no slot is left, before the setters cast
		// the slot to unsigned, where -1 would become 4294967295.
		bool ValidSlot( int p_iSlot )
		{
			return p_iSlot >= 0 && p_iSlot < Gl4ShaderProgram::LightCount;
		}
	}

	Gl4ShaderProgram::Gl4ShaderProgram()
		: GlShaderProgram()
	{
		// Slots 0 to 7 all start out free.
		for ( int i = 0; i < LightCount; ++i )
		{
			m_setFreeLights.insert( i );
		}
	}

	Gl4ShaderProgram::Gl4ShaderProgram( Trivet::String const & p_strVertexFile, Trivet::String const & p_strFragmentFile, Trivet::String const & p_strGeometryFile )
		: GlShaderProgram( p_strVertexFile, p_strFragmentFile, p_strGeometryFile )
	{
		for ( int i = 0; i < LightCount; ++i )
		{
			m_setFreeLights.insert( i );
		}
	}

	Gl4ShaderProgram::~Gl4ShaderProgram()
	{
	}

	bool Gl4ShaderProgram::Link()
	{
		if ( GlShaderProgram::Link() )
		{
			// Needs a linked program, as GL reports block sizes and member offsets only after
			// linking.
			BuildBlocks( GetProgramObject() );
		}

		return IsLinked();
	}

	// Each call replaces both blocks and their members, so the bytes start again at zero and
	// lights and material have to be set anew. Members point to their block without owning it,
	// which is why the two are replaced together.
	void Gl4ShaderProgram::BuildBlocks( uint32_t p_uiProgram )
	{
		m_pLights = std::make_shared< GlUniformBufferObject >( "in_Lights", LightsBinding );
		m_pMaterial = std::make_shared< GlUniformBufferObject >( "in_Material", MaterialBinding );
		// Must precede the _member calls: AddVariable refuses members until the block has been
		// found in the program.
		m_pLights->Initialise( p_uiProgram );
		m_pMaterial->Initialise( p_uiProgram );
		m_pLightsAmbient = _member< GlUboPointVariable< 4 > >( *m_pLights, "in_LightsAmbient", LightCount );
		m_pLightsDiffuse = _member< GlUboPointVariable< 4 > >( *m_pLights, "in_LightsDiffuse", LightCount );
		m_pLightsSpecular = _member< GlUboPointVariable< 4 > >( *m_pLights, "in_LightsSpecular", LightCount );
		m_pLightsPosition = _member< GlUboPointVariable< 4 > >( *m_pLights, "in_LightsPosition", LightCount );
		m_pLightsAttenuation = _member< GlUboPointVariable< 3 > >( *m_pLights, "in_LightsAttenuation", LightCount );
		m_pLightsOrientation = _member< GlUboMatrixVariable >( *m_pLights, "in_LightsOrientation", LightCount );
		m_pLightsExponent = _member< GlUboOneVariable >( *m_pLights, "in_LightsExponent", LightCount );
		m_pLightsCutOff = _member< GlUboOneVariable >( *m_pLights, "in_LightsCutOff", LightCount );
		// The material has a single element, so its names are looked up without "[0]" and its
		// setters write element 0.
		m_pMatAmbient = _member< GlUboPointVariable< 4 > >( *m_pMaterial, "in_MatAmbient", 1 );
		m_pMatDiffuse = _member< GlUboPointVariable< 4 > >( *m_pMaterial, "in_MatDiffuse", 1 );
		m_pMatEmissive = _member< GlUboPointVariable< 4 > >( *m_pMaterial, "in_MatEmissive", 1 );
		m_pMatSpecular = _member< GlUboPointVariable< 4 > >( *m_pMaterial, "in_MatSpecular", 1 );
		m_pMatShininess = _member< GlUboOneVariable >( *m_pMaterial, "in_MatShininess", 1 );
	}

	void Gl4ShaderProgram::ApplyAllVariables()
	{
		GlShaderProgram::ApplyAllVariables();

		for ( std::shared_ptr< GlUniformBufferObject > const & l_pBlock : { m_pLights, m_pMaterial } )
		{
			if ( l_pBlock )
			{
				// Binds the buffer on each call, but uploads only when a value has changed.
				l_pBlock->Activate();
			}
		}
	}

	void Gl4ShaderProgram::End()
	{
		for ( std::shared_ptr< GlUniformBufferObject > const & l_pBlock : { m_pLights, m_pMaterial } )
		{
			if ( l_pBlock )
			{
				l_pBlock->Deactivate();
			}
		}

		GlShaderProgram::End();
	}

	// Returns null for any other name, and for both names before BuildBlocks has run.
	std::shared_ptr< GlUniformBufferObject > Gl4ShaderProgram::GetUniformBuffer( Trivet::String const & p_strName )const
	{
		return p_strName == "in_Lights" ? m_pLights : p_strName == "in_Material" ? m_pMaterial : std::shared_ptr< GlUniformBufferObject >();
	}

	int Gl4ShaderProgram::AssignLight()
	{
		int l_iReturn = -1;

		if ( !m_setFreeLights.empty() )
		{
			// The set is sorted, so the lowest free slot is taken: with 0, 1 and 2 in use, freeing
			// 1 makes the next call return 1. The result is -1 when the eight slots are taken.
			l_iReturn = *m_setFreeLights.begin();
			m_setFreeLights.erase( m_setFreeLights.begin() );
		}

		return l_iReturn;
	}

	void Gl4ShaderProgram::FreeLight( int p_iSlot )
	{
		if ( p_iSlot == -1 )
		{
			Logger::LogError( "coin" );
		}
		else if ( ValidSlot( p_iSlot ) )
		{
			// Inserting a slot that is already free changes nothing, so it cannot be handed out
			// twice.
			m_setFreeLights.insert( p_iSlot );
		}
		else
		{
			Logger::LogError( "Gl4ShaderProgram :: FreeLight - Slot %d is not a light slot (0 to %d)", p_iSlot, LightCount - 1 );
		}
	}

	// Like the other light setters, drops the value without a message when the slot is out of
	// range or the shader lacks the member.
	void Gl4ShaderProgram::SetLightAmbient( int p_iSlot, Point< float, 4 > const & p_ptValue ) { if ( ValidSlot( p_iSlot ) && m_pLightsAmbient ) m_pLightsAmbient->SetValue( uint32_t( p_iSlot ), p_ptValue ); }
	void Gl4ShaderProgram::SetLightDiffuse( int p_iSlot, Point< float, 4 > const & p_ptValue ) { if ( ValidSlot( p_iSlot ) && m_pLightsDiffuse ) m_pLightsDiffuse->SetValue( uint32_t( p_iSlot ), p_ptValue ); }
	void Gl4ShaderProgram::SetLightSpecular( int p_iSlot, Point< float, 4 > const & p_ptValue ) { if ( ValidSlot( p_iSlot ) && m_pLightsSpecular ) m_pLightsSpecular->SetValue( uint32_t( p_iSlot ), p_ptValue ); }
	void Gl4ShaderProgram::SetLightPosition( int p_iSlot, Point< float, 4 > const & p_ptValue ) { if ( ValidSlot( p_iSlot ) && m_pLightsPosition ) m_pLightsPosition->SetValue( uint32_t( p_iSlot ), p_ptValue ); }
	// Writes three floats per slot. Slots are spaced by the stride GL reports; where that is 16
	// bytes, slot 2 starts 32 bytes into the member and the fourth float of each slot is left
	// untouched.
	void Gl4ShaderProgram::SetLightAttenuation( int p_iSlot, Point< float, 3 > const & p_ptValue ) { if ( ValidSlot( p_iSlot ) && m_pLightsAttenuation ) m_pLightsAttenuation->SetValue( uint32_t( p_iSlot ), p_ptValue ); }
	void Gl4ShaderProgram::SetLightOrientation( int p_iSlot, SquareMatrix< float, 4 > const & p_mtxValue ) { if ( ValidSlot( p_iSlot ) && m_pLightsOrientation ) m_pLightsOrientation->SetValue( uint32_t( p_iSlot ), p_mtxValue ); }
	// Single floats are compared exactly with the stored value, while vectors and matrices allow a
	// difference of FLT_EPSILON.
	void Gl4ShaderProgram::SetLightExponent( int p_iSlot, float p_fValue ) { if ( ValidSlot( p_iSlot ) && m_pLightsExponent ) m_pLightsExponent->SetValue( uint32_t( p_iSlot ), p_fValue ); }
	void Gl4ShaderProgram::SetLightCutOff( int p_iSlot, float p_fValue ) { if ( ValidSlot( p_iSlot ) && m_pLightsCutOff ) m_pLightsCutOff->SetValue( uint32_t( p_iSlot ), p_fValue ); }
	void Gl4ShaderProgram::SetMaterialAmbient( Point< float, 4 > const & p_ptValue ) { if ( m_pMatAmbient ) m_pMatAmbient->SetValue( 0, p_ptValue ); }
	void Gl4ShaderProgram::SetMaterialDiffuse( Point< float, 4 > const & p_ptValue ) { if ( m_pMatDiffuse ) m_pMatDiffuse->SetValue( 0, p_ptValue ); }
	void Gl4ShaderProgram::SetMaterialSpecular( Point< float, 4 > const & p_ptValue ) { if ( m_pMatSpecular ) m_pMatSpecular->SetValue( 0, p_ptValue ); }
	void Gl4ShaderProgram::SetMaterialEmissive( Point< float, 4 > const & p_ptValue ) { if ( m_pMatEmissive ) m_pMatEmissive->SetValue( 0, p_ptValue ); }
	void Gl4ShaderProgram::SetMaterialShininess( float p_fValue ) { if ( m_pMatShininess ) m_pMatShininess->SetValue( 0, p_fValue ); }

	// Defined here rather than in the header, so it can be used in this file only. A member the
	// block refuses comes back as null, which is what the setters test for.
	template< class V >
	std::shared_ptr< V > Gl4ShaderProgram::_member( GlUniformBufferObject & p_block, char const * p_szName, uint32_t p_uiElements )
	{
		std::shared_ptr< V > l_pReturn = std::make_shared< V >( p_szName, p_uiElements );

		if ( !p_block.AddVariable( l_pReturn ) )
		{
			l_pReturn.reset();
		}

		return l_pReturn;
	}
}
