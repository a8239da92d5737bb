#pragma once

#include "Trivet3D/scene/PointLight.h"

namespace Trivet3D
{
	//! A point light limited to a cone along its node's orientation; created by its scene.
	/*!
	It is a PointLight, so the attenuation setters serve it as well.
	*/
	class SpotLight : public PointLight
	{
		friend class Scene;

	public:
		SpotLight( SpotLight const & p_other );
		SpotLight & operator=( SpotLight const & p_other );
		~SpotLight() override;

		//! Enable, ApplyPosition, ApplyOrientation, then the values.
		void Render( ePRIMITIVE_TYPE p_eDisplayMode ) override;
		bool Save( Trivet::Utils::File & p_file )const override;
		bool Load( Trivet::Utils::File & p_file ) override;

		float GetExponent()const { return m_fExponent; }
		void SetExponent( float p_fExponent ) { m_fExponent = p_fExponent; }
		//! Degrees.
		float GetCutOff()const { return m_fCutOff; }
		void SetCutOff( float p_fCutOff ) { m_fCutOff = p_fCutOff; }

	protected:
		SpotLight( Scene * p_pScene, std::shared_ptr< SceneNode > p_pNode, Trivet::String const & p_strName );

		//! As a point light, then the exponent and the cut-off.
		void _initialise() override;
		bool _writeKind( Trivet::Utils::File & p_file )const override;

	private:
		float m_fExponent;
		float m_fCutOff;
	};

	typedef std::shared_ptr< SpotLight > SpotLightPtr;
}
